#pragma once

namespace platform {

// What kind of device the build is for: phones and tablets have no keyboard controls to offer.
bool IsDesktopBuild();

}  // namespace platform
