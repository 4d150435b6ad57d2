/*
 * Keeps the main window's state in plain public members that a test sets beforehand and checks
 * afterwards; CoreWiringWith hands one instance to both service objects, so they share it.
 */
#pragma once

#include "core/MainView.h"

#include <string>
#include <vector>

namespace zelvane::testing {

// The main window's player filter, map list and file dialog, as plain data.
class FakeMainView final : public PlayerFilter, public MapList, public ExecutableDialog {
public:
    std::string filter = "All Maps";
    std::vector<std::string> maps;
    // -1 while no map is selected.
    int selected = -1;
    std::string dialogFileName = "*.exe";
    std::vector<std::string> dialogScript; // file names the user confirms, in turn; "" cancels
    int dialogRuns = 0;
    int filterResets = 0;

    std::string playerFilterText() const override { return filter; }
    void resetPlayerFilter() override
    {
        filter = "All Maps";
        ++filterResets;
    }
    void clearMaps() override
    {
        maps.clear();
        selected = -1;
    }
    void appendMaps(FolderMaps&& found) override
    {
        // Adds behind the maps already listed, so earlier indexes, and the selection, stay valid.
        for (std::size_t i = 0; i < found.size(); ++i)
            maps.push_back(found.path(i));
    }
    int mapCount() const override { return static_cast<int>(maps.size()); }
    // An index of -1 converts to a huge size_t, so at() throws instead of reading outside the
    // list.
    std::string mapAt(int index) const override { return maps.at(static_cast<size_t>(index)); }
    int selectedMap() const override { return selected; }
    void selectMap(int index) override { selected = index; }
    void runExecutableDialog() override
    {
        // The run count doubles as the script position: with {"a.exe", ""}, run one picks a.exe,
        // and later runs cancel, keeping that name.
        std::string answer = dialogRuns < static_cast<int>(dialogScript.size())
                                 ? dialogScript[static_cast<size_t>(dialogRuns)]
                                 : std::string();
        ++dialogRuns;
        if (!answer.empty())
            dialogFileName = answer;
    }
    std::string executableDialogFileName() const override { return dialogFileName; }
};

} // namespace zelvane::testing
