#include "core/Report.h"

#include <cstdio>

namespace zelvane {
namespace {

std::string twoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string timeText(const LocalDateTime& now, const TimeStyle& style)
{
    int hour = now.hour;
    if (style.twelveHour)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    std::string hours = style.hourLeadingZero ? twoDigits(hour) : std::to_string(hour);
    std::string clock =
        hours + style.separator + twoDigits(now.minute) + style.separator + twoDigits(now.second);
    if (!style.twelveHour)
        return clock;
    const std::string& marker = now.hour < 12 ? style.amText : style.pmText;
    return style.amPmFirst ? marker + " " + clock : clock + " " + marker;
}

} // namespace

std::string serverTimeText(const LocalDateTime& now, const std::string& shortDate, const TimeStyle& style)
{
    if (now.hour == 0 && now.minute == 0 && now.second == 0)
        return shortDate;
    return shortDate + " " + timeText(now, style);
}

std::string composeReportLine(const std::string& mapName, const std::string& playerFilter,
                              const std::string& serverTime, const std::string& priorMap)
{
    // Word for word as the program has always typed it ("Map Choosed", the blank after the quotation mark,
    // none before "Prior", two before "Zelvane"), since other players read it in the game: not a typo to
    // mend.
    return "Map Choosed \"" + mapName + "\" Map kind \" " + playerFilter + "\" Server time " + serverTime +
           "Prior map selected \"" + priorMap + "\"  Zelvane 3.0 agent by quarvis ";
}

std::string copyQuestion(const std::string& name)
{
    return "Map " + name +
           " selected do you want to copy this map to the Zelvane directory inside the starcraft maps "
           "directory?";
}

std::string copyFailure(const std::string& name, const std::string& collection, const std::string& reason,
                        MissingEnd missing)
{
    std::string text = "Map " + name + " could not be copied to " + collection + ": " + reason + ".";
    if (missing == MissingEnd::Map)
        text += " The map is no longer there: it was moved or deleted after the scan.";
    else if (missing == MissingEnd::Collection)
        text += " The collection folder is missing and could not be made.";
    return text;
}

std::string collectionKept(const std::string& collection)
{
    return "The old collection in " + collection + " could not be moved to the trash and was left in place.";
}

} // namespace zelvane
