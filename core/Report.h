#pragma once

#include "platform/Clock.h"

#include <string>

namespace zelvane {

// What the report names as the prior map until the first pick of the run has been reported.
inline constexpr const char* kNoPriorMap = "No  map selected before this one )";

// The local date in the short date format, then, unless it is exactly midnight to the second, a blank and
// the time as the locale writes it.
std::string serverTimeText(const LocalDateTime& now, const std::string& shortDate, const TimeStyle& style);

// The one-line report about a pick, as typed into the game's window (without the closing Enter).
std::string composeReportLine(const std::string& mapName, const std::string& playerFilter,
                              const std::string& serverTime, const std::string& priorMap);

// The question that offers to copy the map `name` to the collection folder.
std::string copyQuestion(const std::string& name);
// Which end of a failed copy was not there: the system's reason alone ("No such file or directory") does not
// tell the player whether to look for the map or for the folder.
enum class MissingEnd { Neither, Map, Collection };
// The warning that the map `name` was not copied into the collection folder `collection`, and why.
std::string copyFailure(const std::string& name, const std::string& collection, const std::string& reason,
                        MissingEnd missing = MissingEnd::Neither);
// The warning that the old contents of the collection folder could not go to the trash and were kept.
std::string collectionKept(const std::string& collection);

} // namespace zelvane
