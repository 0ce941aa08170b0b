// Writes a file under a name that is still free, so that no existing file is ever overwritten:
// the name asked for, else that name with ".1", ".2", ... appended. The data is on disk (synced)
// when it returns.
#pragma once

#include <string>

namespace platform {

// Returns the path written; empty when nothing could be written (error says why, for the log,
// and no partial file is left).
std::string WriteNewFile(const std::string& path, const std::string& data, std::string& error);

}  // namespace platform
