// EnumFontFamilies: the faces of one family, or one face of every family.
//
// The Windows family names the layer maps ("Courier New", "Arial", "Times New Roman",
// "MS Sans Serif", "System") are offered under those names, then every family fontconfig
// knows under its own. Faces come in the order Regular, Bold, Italic, Bold Italic. Each
// face is described at 12 points on the DC's device. The result is the callback's last
// answer, and 0 when there was nothing to enumerate, so that a caller that needs a face
// of the family learns that it got none.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "gdi/fonts.h"
#include "gdi/records.h"

namespace win16::gdi {
namespace {

constexpr const char* kWindowsFamilies[] = {"Arial", "Courier New", "MS Sans Serif", "System",
                                            "Times New Roman"};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Calls the callback for the faces of one family; returns false when it said stop.
bool enum_family(DC& dc, const std::string& family, bool first_only, FONTENUMPROC proc, LPARAM data,
                 int& result, bool& any) {
  BYTE pitch_and_family = 0;
  std::vector<FamilyFace> faces = family_faces(family, &pitch_and_family);
  if (first_only && faces.size() > 1) faces.resize(1);
  for (const FamilyFace& f : faces) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<int16_t>(-MulDiv(12, dc.device.dpi_y, 72));
    lf.lfWeight = static_cast<int16_t>(f.weight);
    lf.lfItalic = f.italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = pitch_and_family;
    std::strncpy(lf.lfFaceName, family.c_str(), LF_FACESIZE - 1);
    RealizedFont& rf = realize_font(lf, lf.lfHeight, 0, -1, dc.device);
    TEXTMETRIC tm = rf.tm;
    lf.lfHeight = tm.tmHeight;
    lf.lfWidth = tm.tmAveCharWidth;
    any = true;
    result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
    if (result == 0) return false;
  }
  return true;
}

}  // namespace
}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

int EnumFontFamilies(HDC h, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
  DC* dc = dc_of(h);
  if (!dc || !proc) return 0;
  int result = 0;
  bool any = false;
  if (family && *family) {
    enum_family(*dc, family, false, proc, data, result, any);
    return any ? result : 0;
  }
  std::set<std::string> done;
  std::vector<std::string> names(std::begin(kWindowsFamilies), std::end(kWindowsFamilies));
  for (const std::string& f : installed_families()) names.push_back(f);
  for (const std::string& name : names) {
    if (!done.insert(lower(name)).second) continue;
    if (!enum_family(*dc, name, true, proc, data, result, any)) break;
  }
  return any ? result : 0;
}
