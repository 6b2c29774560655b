#pragma once
// What the game needs from the browser page when it runs as WebAssembly. On a desktop
// these do nothing (or say no), so callers need no build switches of their own.
#include <functional>

namespace engine::web {

// True in the browser build: frames are called by the page, not by a loop of ours.
bool HasBrowserLoop();

// Hands the frame to the page, which calls it once per display refresh. In the browser this
// never returns (the stack it was called on is gone afterwards: keep the frame's state on the
// heap). Elsewhere it does nothing.
void RunBrowserLoop(std::function<void()> frame);

// The page copies the data folder to the browser's lasting storage (IndexedDB) a moment after
// this is called, as it also does every few seconds and when the page is hidden or closed.
void DataChanged();

// The page's size in CSS pixels (the window the game fills); false outside a browser.
bool PageSize(int& width, int& height);

// Whether the device has a touch screen, as the page reports it.
bool PageHasTouch();

// Notes for the page's measurements when a step of the start was reached (the first time
// only), as window.quoltTimes[step] in ms from the navigation. Elsewhere it does nothing.
void MarkStartStep(const char* step);

}  // namespace engine::web
