#pragma once

#include <QString>

class QFontMetrics;

namespace zelvane {

// A path cut to `width` pixels so that its file's name survives: the middle of its folder goes first
// ("/home/player/…/maps/(4)Lost Temple.scm"); when even the name is too long, the folder is only "…/" and
// the middle of the name goes, its extension kept ("…/(8)A very lo…ng name.scx"). A path that fits stays.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);

} // namespace zelvane
