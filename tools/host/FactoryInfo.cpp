/*
 * Turns a factory's fixed-size records into strings and byte arrays that stay valid after the
 * factory is gone. The factory's own record is read first, then the newer factory interfaces are
 * requested once, and each listed class gets its basic entry plus whatever the newer interfaces
 * add. Class identifiers stay raw bytes until they are formatted as text.
 */
#include "tools/host/FactoryInfo.h"

#include <cstring>

#include "tools/host/InterfaceIds.h"
#include "tools/host/Utf16.h"

namespace elvarossine::host {

namespace {

// The fixed-size text fields are zero-filled, but a faulty module may fill them completely.
template <std::size_t N>
std::string FieldText(const Steinberg::char8 (&field)[N]) {
  // Without a terminator strnlen returns N, so the whole field is taken and nothing beyond it is
  // read.
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
std::array<std::uint8_t, 16> CidBytes(const Steinberg::int8 (&cid)[N]) {
  // An identifier field of another size stops the build, which keeps the fixed 16-byte copy within
  // both arrays.
  static_assert(N == 16);
  std::array<std::uint8_t, 16> out{};
  std::memcpy(out.data(), cid, 16);
  return out;
}

}  // namespace

bool ReadFactoryDescription(Steinberg::IPluginFactory* factory, FactoryDescription& out) {
  // Cleared first, so a failed call leaves no data from an earlier read.
  out = {};
  if (!factory) return false;
  Steinberg::PFactoryInfo info;
  if (factory->getFactoryInfo(&info) != Steinberg::kResultOk) return false;
  out.vendor = FieldText(info.vendor);
  out.url = FieldText(info.url);
  out.email = FieldText(info.email);
  out.flags = info.flags;

  auto factory2 = QueryInterface<Steinberg::IPluginFactory2>(factory);
  auto factory3 = QueryInterface<Steinberg::IPluginFactory3>(factory);
  const Steinberg::int32 count = factory->countClasses();
  for (Steinberg::int32 i = 0; i < count; ++i) {
    Steinberg::PClassInfo basic;
    // A skipped class shifts the later ones, so a position in out.classes can differ from the
    // factory's index i.
    if (factory->getClassInfo(i, &basic) != Steinberg::kResultOk) continue;
    ClassDescription c;
    c.cid = CidBytes(basic.cid);
    c.cardinality = basic.cardinality;
    c.category = FieldText(basic.category);
    c.name = FieldText(basic.name);
    Steinberg::PClassInfo2 info2;
    // When this is not offered or fails, the basic entry stays and hasInfo2 remains false, which
    // tells missing details from empty ones.
    if (factory2 && factory2->getClassInfo2(i, &info2) == Steinberg::kResultOk) {
      c.hasInfo2 = true;
      c.classFlags = info2.classFlags;
      c.subCategories = FieldText(info2.subCategories);
      c.vendor = FieldText(info2.vendor);
      c.version = FieldText(info2.version);
      c.sdkVersion = FieldText(info2.sdkVersion);
    }
    Steinberg::PClassInfoW infoW;
    if (factory3 && factory3->getClassInfoUnicode(i, &infoW) == Steinberg::kResultOk) {
      c.hasUnicodeInfo = true;
      c.unicodeName = Utf16ToUtf8(infoW.name, Steinberg::PClassInfo::kNameSize);
    }
    out.classes.push_back(std::move(c));
  }
  return true;
}

std::string ClassIdText(const std::array<std::uint8_t, 16>& cid) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (auto b : cid) {
    // High half first: the byte 0x3C becomes "3C".
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}

}  // namespace elvarossine::host
