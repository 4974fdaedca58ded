#pragma once

// The combination record's byte positions live with the combination record code.
#include "engine/params/CombinationRecord.h"
