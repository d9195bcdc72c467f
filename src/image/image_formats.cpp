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

bool HoldsField(const ImageInfo& info, HeaderField field) { return (FieldsHeld(info) >> field) & 1; }

uint32_t FieldsHeld(const ImageInfo& info) {
  const ImageFormatModule* module = FormatModuleOf(info.Format);
  if (!module) return 0;
  uint32_t held = 0;
  for (const FieldPlace& place : module->FieldPlaces(info)) held |= 1u << place.Field;
  return held;
}

}  // namespace cartola
