#include <gtest/gtest.h>

#include <cstring>

#include "platform/base/Resource.h"

namespace {

std::vector<BYTE> Bytes(const char* s) { return std::vector<BYTE>(s, s + std::strlen(s)); }

std::string Load(LPCTSTR name, LPCTSTR type) {
  HRSRC r = FindResource(nullptr, name, type);
  if (!r) return "<none>";
  DWORD size = SizeofResource(nullptr, r);
  const char* p = static_cast<const char*>(LockResource(LoadResource(nullptr, r)));
  return p ? std::string(p, size) : std::string();
}

}  // namespace

TEST(Resource, FindsByIdOrNameAndType) {
  AfxRegisterResource("XML", MAKEINTRESOURCE(341), "<a4/>", 5);
  AfxRegisterResource("image", "Splash", [] { return Bytes("png!"); });
  EXPECT_EQ(Load(MAKEINTRESOURCE(341), "XML"), "<a4/>");
  EXPECT_EQ(Load("#341", "xml"), "<a4/>");  // names and types ignore ASCII case; "#n" is id n
  EXPECT_EQ(Load("SPLASH", "IMAGE"), "png!");
  EXPECT_EQ(Load(MAKEINTRESOURCE(342), "XML"), "<none>");
  EXPECT_EQ(Load(MAKEINTRESOURCE(341), RT_BITMAP), "<none>");
  AfxRegisterResource("XML", MAKEINTRESOURCE(343), nullptr, 0);
  HRSRC empty = FindResource(nullptr, MAKEINTRESOURCE(343), "XML");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
  EXPECT_EQ(LockResource(LoadResource(nullptr, empty)), nullptr);
  int foreign = 0;
  EXPECT_EQ(LockResource(&foreign), nullptr);
}

TEST(Resource, LanguageChoosesTheVariant) {
  AfxRegisterResource(RT_DIALOG, MAKEINTRESOURCE(9220), "en", 2, LANG_ENGLISH_US);
  AfxRegisterResource(RT_DIALOG, MAKEINTRESOURCE(9220), "ja", 2, LANG_JAPANESE_JP);
  AfxRegisterResource(RT_DIALOG, MAKEINTRESOURCE(9221), "ja only", 7, LANG_JAPANESE_JP);
  EXPECT_EQ(Load(MAKEINTRESOURCE(9220), RT_DIALOG), "en");
  AfxSetUILanguage(LANG_JAPANESE_JP);
  EXPECT_EQ(Load(MAKEINTRESOURCE(9220), RT_DIALOG), "ja");
  AfxSetUILanguage(LANG_ENGLISH_US);
  EXPECT_EQ(Load(MAKEINTRESOURCE(9221), RT_DIALOG), "ja only");
  EXPECT_EQ(FindResourceEx(nullptr, RT_DIALOG, MAKEINTRESOURCE(9221), LANG_ENGLISH_US), nullptr);
}

TEST(Resource, BitmapsIconsAndCursors) {
  // A ".bmp" file's header is dropped: the resource is the packed DIB.
  std::vector<BYTE> file = Bytes("BM____________");
  std::vector<BYTE> dib(40, 0);
  dib[0] = 40;
  file.insert(file.end(), dib.begin(), dib.end());
  AfxRegisterBitmap(9294, file.data(), static_cast<DWORD>(file.size()));
  int made = 0;
  AfxRegisterBitmap(9295, [&] { ++made; return dib; });
  HRSRC b = FindResource(nullptr, MAKEINTRESOURCE(9294), RT_BITMAP);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, b), 40u);
  EXPECT_EQ(static_cast<const BYTE*>(LockResource(LoadResource(nullptr, b)))[0], 40);
  EXPECT_EQ(made, 0);  // generated on first use, once
  EXPECT_EQ(Load(MAKEINTRESOURCE(9295), RT_BITMAP).size(), 40u);
  EXPECT_EQ(Load(MAKEINTRESOURCE(9295), RT_BITMAP).size(), 40u);
  EXPECT_EQ(made, 1);

  AfxRegisterCursor(9176, [] { return Bytes("cursor"); }, POINT{7, 7});
  AfxRegisterIcon(9128, [] { return Bytes("icon"); });
  HRSRC c = FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(9176), RT_CURSOR);
  POINT hot{};
  ASSERT_TRUE(AfxGetResourceHotSpot(c, &hot));
  EXPECT_EQ(hot.x, 7);
  EXPECT_EQ(hot.y, 7);
  EXPECT_EQ(Load(MAKEINTRESOURCE(9128), RT_ICON), "icon");
}
