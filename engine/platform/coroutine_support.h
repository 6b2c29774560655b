#pragma once
// Coroutine support across our toolchains. Desktop compilers have <coroutine>; the web
// toolchain's library (libc++ 13) has only <experimental/coroutine>, whose names are brought
// into std here. QUOLT_SYMMETRIC_TRANSFER tells whether an awaiter may hand control straight
// to another coroutine (returning its handle from await_suspend): the web compiler cannot
// lower that without the wasm tail-call feature, so there routines resume each other by
// plain calls instead.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#ifndef QUOLT_SYMMETRIC_TRANSFER
#if defined(__EMSCRIPTEN__) && !defined(__wasm_tail_call__)
#define QUOLT_SYMMETRIC_TRANSFER 0
#else
#define QUOLT_SYMMETRIC_TRANSFER 1
#endif
#endif
