/*
 * Describes the registered plug-in classes to the host and creates instances of them by class
 * identifier. GetOrMakeFactory hands out one shared factory through a global pointer that holds no
 * reference; the factory's destructor clears it, so a later call can build a new one. The three
 * class-information calls read the same definitions and differ in which fields they fill and in
 * text encoding. Each successful GetOrMakeFactory, queryInterface or createInstance gives the
 * caller a reference to release.
 */
#include "framework/Vst3Factory.h"

#include "framework/Utf16Text.h"

#include <cstring>

namespace iplug {

using namespace Steinberg;

namespace {

// Guards gFactory. It is not recursive, so a release that may destroy a factory must not happen
// while it is held.
std::mutex gFactoryMutex;
Vst3Factory* gFactory = nullptr; // not owning: the factory counts its own references

// The fields every form of the class information starts with; the record is cleared first.
template <typename Info>
void CopyClassIdentity(const Vst3ClassDefinition& c, Info* info) {
  *info = Info();
  // A TUID is a raw byte array, which cannot be assigned and has no terminator, hence the byte
  // copy.
  std::memcpy(info->cid, c.cid, sizeof(TUID));
  info->cardinality = c.cardinality;
  CopyAsciiField(c.category, info->category, PClassInfo::kCategorySize);
}

} // namespace

// The classes are copied, so the definition may be a temporary, as it is in GetOrMakeFactory.
Vst3Factory::Vst3Factory(const Vst3FactoryDefinition& definition) : mClasses(definition.classes) {
  CopyAsciiField(definition.vendor, mFactoryInfo.vendor, PFactoryInfo::kNameSize);
  CopyAsciiField(definition.url, mFactoryInfo.url, PFactoryInfo::kURLSize);
  CopyAsciiField(definition.email, mFactoryInfo.email, PFactoryInfo::kEmailSize);
  mFactoryInfo.flags = definition.flags;
}

Vst3Factory::~Vst3Factory() {
  std::lock_guard lock(gFactoryMutex);
  // A spare factory that lost the creation race is destroyed here too and must leave the winner's
  // pointer alone.
  if (gFactory == this)
    gFactory = nullptr;
}

tresult PLUGIN_API Vst3Factory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr)
    return kInvalidArgument;
  std::memcpy(info, &mFactoryInfo, sizeof(PFactoryInfo));
  return kResultOk;
}

int32 PLUGIN_API Vst3Factory::countClasses() { return static_cast<int32>(mClasses.size()); }

tresult PLUGIN_API Vst3Factory::getClassInfo(int32 index, PClassInfo* info) {
  // Valid indices run from 0 to countClasses() - 1; on a bad one the caller's record is left
  // unchanged.
  if (info == nullptr || index < 0 || index >= countClasses())
    return kInvalidArgument;
  const auto& c = mClasses[static_cast<std::size_t>(index)];
  CopyClassIdentity(c, info);
  CopyAsciiField(c.name, info->name, PClassInfo::kNameSize);
  return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
  if (info == nullptr || index < 0 || index >= countClasses())
    return kInvalidArgument;
  const auto& c = mClasses[static_cast<std::size_t>(index)];
  CopyClassIdentity(c, info);
  CopyAsciiField(c.name, info->name, PClassInfo::kNameSize);
  info->classFlags = c.classFlags;
  CopyAsciiField(c.subCategories, info->subCategories, PClassInfo2::kSubCategoriesSize);
  CopyAsciiField(c.vendor, info->vendor, PClassInfo2::kVendorSize);
  CopyAsciiField(c.version, info->version, PClassInfo2::kVersionSize);
  CopyAsciiField(c.sdkVersion, info->sdkVersion, PClassInfo2::kVersionSize);
  return kResultOk;
}

tresult PLUGIN_API Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  if (info == nullptr || index < 0 || index >= countClasses())
    return kInvalidArgument;
  const auto& c = mClasses[static_cast<std::size_t>(index)];
  CopyClassIdentity(c, info);
  // Names, vendor and versions are UTF-16 in this record, while category and subcategories remain
  // char fields.
  Utf8ToUtf16(c.name, info->name, PClassInfo::kNameSize);
  info->classFlags = c.classFlags;
  CopyAsciiField(c.subCategories, info->subCategories, PClassInfoW::kSubCategoriesSize);
  Utf8ToUtf16(c.vendor, info->vendor, PClassInfoW::kVendorSize);
  Utf8ToUtf16(c.version, info->version, PClassInfoW::kVersionSize);
  Utf8ToUtf16(c.sdkVersion, info->sdkVersion, PClassInfoW::kVersionSize);
  return kResultOk;
}

// Finds the first class whose identifier matches, creates an object and asks it for the requested
// interface. The output is null on every failure once obj itself is known to be valid.
tresult PLUGIN_API Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr)
    return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || iid == nullptr)
    return kInvalidArgument;
  for (const auto& c : mClasses) {
    // Both identifiers are 16 raw bytes despite the string type, so they must not be compared or
    // printed as text.
    if (!FUnknownPrivate::iidEqual(c.cid, cid))
      continue;
    if (c.create == nullptr)
      return kResultFalse;
    FUnknown* instance = c.create(nullptr);
    if (instance == nullptr)
      return kOutOfMemory;
    // On success the query adds the caller's reference. The release below then drops the one from
    // creation, which leaves the caller as sole owner, or destroys the object if the interface was
    // refused.
    const tresult result = instance->queryInterface(reinterpret_cast<const char*>(iid), obj);
    instance->release();
    if (result != kResultOk) {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

// The context is neither stored nor used; the host is simply told that the call succeeded.
tresult PLUGIN_API Vst3Factory::setHostContext(FUnknown* /*context*/) { return kResultOk; }

tresult PLUGIN_API Vst3Factory::queryInterface(const TUID iid, void** obj) {
  if (obj == nullptr)
    return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
      FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) || FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid)) {
    // The interfaces form a single inheritance chain, so one pointer serves all four identifiers.
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API Vst3Factory::addRef() { return ++mRefCount; }

uint32 PLUGIN_API Vst3Factory::release() {
  const uint32 n = --mRefCount;
  if (n == 0)
    delete this;
  return n;
}

// Looks for an existing factory, builds one without the lock if there is none, then looks again
// before publishing it. The reference a new factory is born with becomes the caller's.
IPluginFactory* GetOrMakeFactory(Vst3FactoryDefinition (*makeDefinition)()) {
  {
    std::lock_guard lock(gFactoryMutex);
    if (gFactory != nullptr) {
      gFactory->addRef();
      return gFactory;
    }
  }
  // Built outside the lock: the destructor of a factory being released takes it too.
  Vst3Factory* factory = nullptr;
  try {
    factory = new Vst3Factory(makeDefinition());
  } catch (...) {
    // Exceptions must not cross into the host, so a failure while building the definition or the
    // factory becomes null.
    return nullptr;
  }
  IPluginFactory* result = factory;
  Vst3Factory* spare = nullptr;
  {
    std::lock_guard lock(gFactoryMutex);
    if (gFactory != nullptr) { // another thread got there first
      gFactory->addRef();
      result = gFactory;
      spare = factory;
    } else {
      gFactory = factory;
    }
  }
  // Released only after the lock's scope has ended: this destroys the spare, and its destructor
  // locks the same mutex, which would deadlock inside the block.
  if (spare != nullptr)
    spare->release();
  return result;
}

} // namespace iplug
