// Characters typed by keys and committed text, in the program code page.

#include "platform/win/TextInput.h"

#include <QString>

#include "platform/base/CodePage.h"
#include "platform/text/StringConversion.h"
#include "platform/win/Messages.h"

namespace ui {

std::string ToProgramCodePage(const std::u16string& text) {
  return WideToCString(reinterpret_cast<LPCWSTR>(text.c_str()), CP_ACP).str();
}

QString ToQString(const CString& text) {
  CStringW wide = CStringToWide(text, CP_ACP);
  return QString::fromUtf16(wide.GetString(), wide.GetLength());
}

std::u16string CharactersOfKey(UINT vk, const KeyArray& keys) {
  bool shift = keys[VK_SHIFT] & 0x80;
  bool ctrl = keys[VK_CONTROL] & 0x80;
  bool alt = keys[VK_MENU] & 0x80;
  bool caps = keys[VK_CAPITAL] & 1;
  if (ctrl && alt) return {};
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
    bool upper = shift != caps;
    return std::u16string(1, static_cast<char16_t>(upper ? vk : vk - 'A' + 'a'));
  }
  if (ctrl) {
    if (vk == VK_RETURN) return u"\n";
    if (vk == VK_BACK) return std::u16string(1, u'\x7F');
    return {};
  }
  if (vk >= '0' && vk <= '9') {
    static const char16_t shifted[] = u")!@#$%^&*(";
    return std::u16string(1, shift ? shifted[vk - '0'] : static_cast<char16_t>(vk));
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return std::u16string(1, static_cast<char16_t>('0' + vk - VK_NUMPAD0));
  struct Oem {
    UINT vk;
    char16_t plain, shifted;
  };
  static const Oem oem[] = {{VK_OEM_1, u';', u':'},      {VK_OEM_PLUS, u'=', u'+'},  {VK_OEM_COMMA, u',', u'<'},
                            {VK_OEM_MINUS, u'-', u'_'},  {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
                            {VK_OEM_3, u'`', u'~'},      {VK_OEM_4, u'[', u'{'},     {VK_OEM_5, u'\\', u'|'},
                            {VK_OEM_6, u']', u'}'},      {VK_OEM_7, u'\'', u'"'},    {VK_MULTIPLY, u'*', u'*'},
                            {VK_ADD, u'+', u'+'},        {VK_SUBTRACT, u'-', u'-'},  {VK_DECIMAL, u'.', u'.'},
                            {VK_DIVIDE, u'/', u'/'},     {VK_SPACE, u' ', u' '},     {VK_RETURN, u'\r', u'\r'},
                            {VK_BACK, u'\b', u'\b'},     {VK_TAB, u'\t', u'\t'},     {VK_ESCAPE, u'\x1B', u'\x1B'}};
  for (const Oem& o : oem)
    if (o.vk == vk) return std::u16string(1, shift ? o.shifted : o.plain);
  return {};
}

}  // namespace ui
