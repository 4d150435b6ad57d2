#include "platform/qt/QtClock.h"

#include "ui/support/ByteText.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <chrono>
#include <utility>
#include <vector>

namespace zelvane {

namespace {

// One field of a Qt time format ("hh", "AP") or the literal text between fields (quotes resolved).
struct FormatPiece {
    QChar letter; // null for literal text
    int count = 0;
    QString text;
};

// Reads a quoted literal starting at the opening quote; '' inside or alone stands for one quote.
qsizetype readQuoted(const QString& format, qsizetype at, QString& text)
{
    qsizetype i = at + 1;
    if (i < format.size() && format[i] == u'\'') {
        text += u'\'';
        return i + 1;
    }
    for (; i < format.size(); ++i) {
        if (format[i] != u'\'')
            text += format[i];
        else if (i + 1 < format.size() && format[i + 1] == u'\'')
            text += format[++i];
        else
            return i + 1;
    }
    return i;
}

void appendLiteral(std::vector<FormatPiece>& pieces, const QString& text)
{
    if (pieces.empty() || !pieces.back().letter.isNull())
        pieces.push_back({});
    pieces.back().text += text;
}

std::vector<FormatPiece> splitFormat(const QString& format)
{
    std::vector<FormatPiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            QString text;
            i = readQuoted(format, i, text);
            appendLiteral(pieces, text);
        } else if (format[i].isLetter()) {
            qsizetype end = i;
            while (end < format.size() && format[end] == format[i])
                ++end;
            pieces.push_back({format[i], static_cast<int>(end - i), format.mid(i, end - i)});
            i = end;
        } else {
            appendLiteral(pieces, QString(format[i++]));
        }
    }
    return pieces;
}

std::size_t findField(const std::vector<FormatPiece>& pieces, std::size_t from, QStringView letters)
{
    for (std::size_t i = from; i < pieces.size(); ++i)
        if (!pieces[i].letter.isNull() && letters.contains(pieces[i].letter))
            return i;
    return pieces.size();
}

QString textBetween(const std::vector<FormatPiece>& pieces, std::size_t from, std::size_t to)
{
    QString text;
    for (std::size_t i = from; i < to && i < pieces.size(); ++i)
        if (pieces[i].letter.isNull())
            text += pieces[i].text;
    return text;
}

std::string utf8(const QString& text)
{
    return toBytes(text);
}

} // namespace

QtClock::QtClock(const QLocale& locale) : m_locale(locale) {}

LocalDateTime QtClock::now()
{
    const QDateTime current = QDateTime::currentDateTime();
    const QDate date = current.date();
    const QTime time = current.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
}

std::string QtClock::shortDate(const LocalDateTime& date)
{
    return utf8(m_locale.toString(QDate(date.year, date.month, date.day), QLocale::ShortFormat));
}

// The short format is the one a locale writes clock times in; the long one may spell them out instead
// (Korean "h시 m분"), which says nothing about the separator between hours and minutes.
TimeStyle QtClock::timeStyle()
{
    const std::vector<FormatPiece> pieces = splitFormat(m_locale.timeFormat(QLocale::ShortFormat));
    const std::size_t hour = findField(pieces, 0, u"hH");
    const std::size_t minute = findField(pieces, hour, u"m");
    const std::size_t amPm = findField(pieces, 0, u"aA");
    TimeStyle style;
    if (hour < pieces.size())
        style.hourLeadingZero = pieces[hour].count >= 2;
    if (minute < pieces.size())
        style.separator = utf8(textBetween(pieces, hour + 1, minute));
    style.twelveHour = amPm < pieces.size();
    style.amPmFirst = style.twelveHour && amPm < hour;
    style.amText = utf8(m_locale.amText());
    style.pmText = utf8(m_locale.pmText());
    return style;
}

std::uint64_t QtClock::highResolutionCount()
{
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace zelvane
