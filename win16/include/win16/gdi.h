// GDI: device contexts and drawing objects on cairo. (Being written.)
#pragma once
#include "win16/types.h"
