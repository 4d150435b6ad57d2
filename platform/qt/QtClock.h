#pragma once

#include "platform/Clock.h"

#include <QLocale>

namespace zelvane {

// The local clock, with dates and times written the way `locale` writes them.
class QtClock final : public Clock {
public:
    explicit QtClock(const QLocale& locale = QLocale::system());

    LocalDateTime now() override;
    std::string shortDate(const LocalDateTime& date) override;
    TimeStyle timeStyle() override;
    std::uint64_t highResolutionCount() override;

private:
    QLocale m_locale;
};

} // namespace zelvane
