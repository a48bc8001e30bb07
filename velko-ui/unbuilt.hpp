// Slots whose feature is not built yet: each logs one error naming itself
// and returns a safe empty result (see slots.hpp). Remove a slot's line
// when you build it.
#pragma once

#define VELKO_UI_UNBUILT ~, 1


