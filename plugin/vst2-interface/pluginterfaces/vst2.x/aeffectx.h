// The extended VST 2.4 interface: FST declares it together with the basic one.
#pragma once
#include "aeffect.h"
