#include "platform/win/ShellIcons.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include "platform/win/Icon.h"
#include "platform/win/ResourceImage.h"

namespace {

enum { kClosedFolder, kOpenFolder, kFile, kCount };

// A 16 x 16 picture of the kind: the theme's, the style's, or a plain one drawn here.
QImage Picture(int kind) {
  static const char* const themeNames[kCount] = {"folder", "folder-open", "text-x-generic"};
  QIcon icon = QIcon::fromTheme(themeNames[kind]);
  if (icon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    const QStyle::StandardPixmap standard[kCount] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon};
    icon = QApplication::style()->standardIcon(standard[kind]);
  }
  QImage image = icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull() || image.size() != QSize(16, 16)) {
    QImage drawn(16, 16, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setPen(QColor(90, 90, 90));
    if (kind == kFile) {
      p.setBrush(QColor(255, 255, 255));
      p.drawRect(3, 1, 10, 13);
    } else {
      p.setBrush(kind == kOpenFolder ? QColor(250, 214, 120) : QColor(232, 190, 90));
      p.drawRect(1, 4, 14, 10);
      p.drawRect(1, 2, 6, 2);
    }
    image = drawn;
  }
  return image;
}

HIMAGELIST SystemList() {
  static HIMAGELIST list = [] {
    HIMAGELIST made = ImageList_Create(16, 16, ILC_COLOR32, kCount, 0);
    for (int kind = 0; kind < kCount; ++kind) {
      HICON icon = ui::MakeIcon(Picture(kind));
      ImageList_AddIcon(made, icon);
      DestroyIcon(icon);
    }
    return made;
  }();
  return list;
}

}  // namespace

DWORD_PTR SHGetFileInfoW(LPCWSTR, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags) {
  if (!info || size < sizeof(SHFILEINFOW)) return 0;
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY_SHELL) != 0;
  const int kind = folder ? ((flags & SHGFI_OPENICON) ? kOpenFolder : kClosedFolder) : kFile;
  info->iIcon = kind;
  info->dwAttributes = attributes;
  if (flags & SHGFI_ICON) info->hIcon = ImageList_GetIcon(SystemList(), kind, 0);
  if (flags & SHGFI_SYSICONINDEX) return reinterpret_cast<DWORD_PTR>(SystemList());
  return (flags & SHGFI_ICON) ? 1 : 0;
}
