/*
 * Numbers objects from 1 upward and clears their shared token on destruction.
 */
#include "engine/scene/object.h"

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
}
Object::Object() : token_(std::make_shared<ObjectToken>()), id_(g_nextId++) { token_->target = this; }
Object::~Object() { token_->target = nullptr; }
}  // namespace engine
