#pragma once

#include "ui/AppServices.h"

#include <QWidget>

namespace zelvane {

class FScRegistry;

// The settings window: the program to launch, the game folder, the map type and the report's window.
class TConfigForm final : public QWidget {
    Q_OBJECT
public:
    TConfigForm(QWidget* owner, FScRegistry& registry, const AppServices& services);

private:
    FScRegistry& m_registry;
    AppServices m_services;
};

} // namespace zelvane
