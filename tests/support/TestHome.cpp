#include "TestHome.h"

TestHome::TestHome() = default;
