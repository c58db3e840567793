/*
 * Registers EventLog once, in one source file, for all the tests.
 */
#include "physics_fixture.h"

namespace vesk::test {
VESK_REGISTER(EventLog)
}
