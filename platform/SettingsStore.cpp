#include "platform/SettingsStore.h"

namespace zelvane {

std::string invalidDataTypeMessage(const std::string& name)
{
    return "Invalid data type for '" + name + "'";
}

std::string failedToSetDataMessage(const std::string& name, const std::string& reason)
{
    std::string message = "Failed to set data for '" + name + "'";
    return reason.empty() ? message : message + "\n\n" + reason;
}

} // namespace zelvane
