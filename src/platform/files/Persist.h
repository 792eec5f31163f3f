#pragma once

#include <string>

namespace platform {

// Where the data folder is a copy in memory of a slower store (a browser's IndexedDB), sends the file
// at `path`, just written whole, on to that store before returning (in a transaction that lands
// whole or not at all), and the folder's other changes after it. Call it after each completed write
// a player must not lose. A no-op where files go to disk directly.
void PersistWrites(const std::string& path);

}  // namespace platform
