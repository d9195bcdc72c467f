#include "image/image_formats.h"

#include <algorithm>

namespace cartola {

// The modules, each defined in its own file.
extern const ImageFormatModule InesFormat;
extern const ImageFormatModule FfeFormat;
extern const ImageFormatModule PasofamiFormat;

namespace {

// In the order they are asked to claim a file: a .prm with its .prg is a set
// whatever its bytes, and a file with both signatures is FFE.
const ImageFormatModule* const FormatTable[] = {&PasofamiFormat, &FfeFormat, &InesFormat};

}  // namespace

const ImageFormatModule* FormatModuleOf(ImageFormat format) {
  for (const ImageFormatModule* module : FormatTable)
    if (module->Format == format) return module;
  return nullptr;
}

const ImageFormatModule* ModuleClaiming(const FileStart& start) {
  for (const ImageFormatModule* module : FormatTable)
    if (module->Claims(start)) return module;
  return nullptr;
}

bool HoldsField(const ImageInfo& info, ImageField field) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  if (!module) return false;
  const std::vector<FieldPlace> places = module->FieldPlaces(info);
  return std::any_of(places.begin(), places.end(), [field](const FieldPlace& place) { return place.Field == field; });
}

}  // namespace cartola
