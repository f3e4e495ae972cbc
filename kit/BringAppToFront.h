#pragma once

namespace kit {

// Raises and activates every visible window of the program. Failures are ignored.
void BringAppToFront();

} // namespace kit
