#pragma once
// Animation controllers and tweens, in one include.
#include "engine/anim/animator.h"
#include "engine/anim/tween.h"
