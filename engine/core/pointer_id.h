#pragma once
namespace engine {
// Pointer ids: the mouse is -1, touches count up from 0 by finger.
constexpr int kMousePointerId = -1;
}  // namespace engine
