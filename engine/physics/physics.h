#pragma once
// Everything of the 2D physics: bodies, shapes, queries and contact reports.
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
