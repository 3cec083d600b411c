// The module's entry points, factory and class information, as a host reads them.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/module/ModuleTestSupport.h"
#include "tools/host/FactoryInfo.h"
#include "tools/host/InterfaceIds.h"

namespace elvtest {
namespace {

using elvarossine::host::ClassDescription;
using elvarossine::host::FactoryDescription;
using elvarossine::host::Module;
using elvarossine::host::QueryInterface;

// The default entry leaves the Linux initialisation to Module; kNone is for tests that call the
// entry points themselves or just look up symbols.
std::unique_ptr<Module> OpenModule(Module::Entry entry = Module::Entry::kLinux) {
  std::string error;
  auto module = Module::Open(kModulePath, error, entry);
  // ASSERT_TRUE cannot be used in a function that returns a value, so callers must check the
  // pointer again before using it.
  EXPECT_TRUE(module) << error;
  return module;
}

TEST(ModuleFactory, FactoryInformationFieldByField) {
  auto module = OpenModule();
  ASSERT_TRUE(module);
  FactoryDescription f;
  ASSERT_TRUE(elvarossine::host::ReadFactoryDescription(module->Factory(), f));
  EXPECT_EQ(f.vendor, "Quistleden");
  EXPECT_FALSE(f.url.empty());
  EXPECT_EQ(f.email, "");
  EXPECT_EQ(f.flags, Steinberg::PFactoryInfo::kUnicode);
  // The literal pins the number a host really reads, independently of the SDK constant's name.
  EXPECT_EQ(f.flags, 16);
}

TEST(ModuleFactory, OneClassWithItsInformationFieldByField) {
  auto module = OpenModule();
  ASSERT_TRUE(module);
  FactoryDescription f;
  ASSERT_TRUE(elvarossine::host::ReadFactoryDescription(module->Factory(), f));
  // The count is asked of the factory itself as well, so a class that the reading helper dropped
  // would be noticed.
  ASSERT_EQ(module->Factory()->countClasses(), 1);
  ASSERT_EQ(f.classes.size(), 1u);
  const ClassDescription& c = f.classes[0];

  // 0xF2AEE70D, 0x00DE4F4E, 'Qstl', 'QsCv', each word with its first byte most significant.
  const std::array<std::uint8_t, 16> expectedId = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                                   'Q',  's',  't',  'l',  'Q',  's',  'C',  'v'};
  EXPECT_EQ(c.cid, expectedId);
  // The letters appear as their ASCII codes: 'Q', 's', 't', 'l' give 51 73 74 6C.
  EXPECT_EQ(elvarossine::host::ClassIdText(c.cid), "F2AEE70D00DE4F4E5173746C51734376");
  // On Linux INLINE_UID writes each word with its most significant byte first, so it must give the
  // same 16 bytes as the table above. Hosts store this identifier in projects, so a change would
  // make saved sessions lose the plug-in.
  const Steinberg::TUID sdkLayout = INLINE_UID(0xF2AEE70D, 0x00DE4F4E, 0x5173746C, 0x51734376);
  EXPECT_EQ(std::memcmp(c.cid.data(), sdkLayout, 16), 0);

  EXPECT_EQ(c.cardinality, Steinberg::PClassInfo::kManyInstances);
  EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
  EXPECT_EQ(c.category, "Audio Module Class");
  EXPECT_EQ(c.name, "Elvarossine");
  // The fields below come from the second version of the class information, so without it there is
  // nothing to compare.
  ASSERT_TRUE(c.hasInfo2) << "the factory must answer IPluginFactory2";
  EXPECT_EQ(c.classFlags, 2u);  // kSimpleModeSupported
  EXPECT_EQ(c.subCategories, "Fx|Mastering");
  EXPECT_EQ(c.vendor, "");
  EXPECT_EQ(c.version, "0.4.21");
  EXPECT_EQ(c.sdkVersion, "VST 3.8.1");
  // The Unicode variant belongs to a later factory interface and is optional here; where it is
  // present the name must agree.
  if (c.hasUnicodeInfo) {
    EXPECT_EQ(c.unicodeName, "Elvarossine");
  }
}

TEST(ModuleFactory, GetPluginFactoryTwiceGivesTheSameObjectWithOneMoreReference) {
  auto module = OpenModule();
  ASSERT_TRUE(module);
  Steinberg::IPluginFactory* first = module->Factory();
  // addRef returns the new count and release undoes it, so the reading is one too high. The later
  // reading is taken the same way, and the difference stays right: with one holder the two are 2
  // and 3.
  const auto countBefore = first->addRef();
  first->release();
  {
    // Lives in its own scope, so the second reference is given back before the factory is used
    // again below.
    auto second = module->GetFactory();
    ASSERT_TRUE(second);
    EXPECT_EQ(second.Get(), first);
    const auto countWithSecond = first->addRef();
    first->release();
    EXPECT_EQ(countWithSecond, countBefore + 1);
  }
  // Giving back the second reference leaves the first one working.
  Steinberg::PFactoryInfo info;
  EXPECT_EQ(first->getFactoryInfo(&info), Steinberg::kResultOk);
  EXPECT_EQ(first->countClasses(), 1);
}

TEST(ModuleFactory, CreateInstanceAnswersOnlyItsClassAndKnownInterfaces) {
  auto module = OpenModule();
  ASSERT_TRUE(module);
  FactoryDescription f;
  ASSERT_TRUE(elvarossine::host::ReadFactoryDescription(module->Factory(), f));
  ASSERT_EQ(f.classes.size(), 1u);
  Steinberg::TUID cid;
  std::memcpy(cid, f.classes[0].cid.data(), 16);

  Steinberg::TUID otherCid;
  std::memcpy(otherCid, cid, 16);
  // Flips one bit of the last byte, 0x76 to 0x77, so a comparison that stops short of the full 16
  // bytes would wrongly accept it.
  otherCid[15] ^= 0x01;
  // Starts as a non-null value, so reading null afterwards proves that the factory cleared the
  // pointer on failure and did not just leave it alone.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_NE(module->Factory()->createInstance(otherCid, Vst::IComponent_iid, &obj), Steinberg::kResultOk);
  EXPECT_EQ(obj, nullptr);

  obj = reinterpret_cast<void*>(1);
  const Steinberg::TUID unknownIid = INLINE_UID(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321);
  EXPECT_NE(module->Factory()->createInstance(cid, unknownIid, &obj), Steinberg::kResultOk);
  EXPECT_EQ(obj, nullptr);

  // Some hosts ask for the processor interface directly.
  obj = nullptr;
  // The caller receives a reference of its own, which the release below gives back.
  ASSERT_EQ(module->Factory()->createInstance(cid, Vst::IAudioProcessor_iid, &obj), Steinberg::kResultOk);
  ASSERT_NE(obj, nullptr);
  static_cast<Vst::IAudioProcessor*>(obj)->release();
}

TEST(ModuleEntry, InitAndExitAreCounted) {
  auto module = OpenModule(Module::Entry::kNone);
  ASSERT_TRUE(module);
  const auto& e = module->EntryPoints();
  ASSERT_TRUE(e.initDll && e.exitDll);
  EXPECT_TRUE(e.initDll());
  EXPECT_TRUE(e.initDll());
  {
    // Fetched while two initialisations stand, and released at the end of this scope, before the
    // counter goes down.
    auto factory = module->GetFactory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->countClasses(), 1);
  }
  EXPECT_TRUE(e.exitDll());  // one initialisation still stands
  EXPECT_TRUE(e.exitDll());  // the last one: de-initialisation
  // One more than there were: the counter would fall below zero.
  EXPECT_FALSE(e.exitDll());
}

TEST(ModuleEntry, LinuxEntryPointsRunTheSameCountedInitialisation) {
  auto module = OpenModule(Module::Entry::kNone);
  ASSERT_TRUE(module);
  const auto& e = module->EntryPoints();
  ASSERT_TRUE(e.moduleEntry && e.moduleExit && e.initDll && e.exitDll);
  // The Linux entry point takes the handle that the loader returned for the module.
  EXPECT_TRUE(e.moduleEntry(module->Handle()));
  // The count goes to 2 and back to 1 with ExitDll, so the factory must still work in the block
  // below. ModuleExit then takes the last one away.
  EXPECT_TRUE(e.initDll());
  EXPECT_TRUE(e.exitDll());
  {
    auto factory = module->GetFactory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->countClasses(), 1);
  }
  EXPECT_TRUE(e.moduleExit());
}

TEST(ModuleEntry, LoadUseAndUnloadRepeatedly) {
  // Hosts rescan and reload modules; nothing of one load may outlive its unload.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    {
      // The session ends with the inner scope, so the module has been let go before the loader is
      // asked about it.
      PluginSession session({}, {{kLimiterCeiling, -6}});
      const auto output = session.Render(TestMusic(2, 4096, 1.0), 512);
      ASSERT_EQ(output.size(), 2u);
      session.Hosted().Host().AdvanceMs(100);
    }
    // Whether the loader really unmapped it: then the next round starts from a fresh copy.
    void* still = ::dlopen(kModulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ::testing::Test::RecordProperty("unloaded_round_" + std::to_string(round), still ? "no" : "yes");
    // With RTLD_NOLOAD a successful dlopen still adds a reference, which has to be returned or
    // this check would itself keep the module loaded. The outcome is recorded and not asserted.
    if (still) ::dlclose(still);
  }
}

// The names in the module's dynamic symbol table that other objects can bind to.
std::set<std::string> ExportedDefinedSymbols(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  // An unreadable, short or foreign file gives an empty set, which the caller treats as a failure
  // and not as a module without exports.
  if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
  const auto* header = reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64) return names;
  // The section table must end within the bytes read before it is walked.
  if (header->e_shoff + static_cast<std::size_t>(header->e_shnum) * sizeof(Elf64_Shdr) > bytes.size()) return names;
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(bytes.data() + header->e_shoff);
  for (int s = 0; s < header->e_shnum; ++s) {
    if (sections[s].sh_type != SHT_DYNSYM) continue;
    // For a symbol table, sh_link is the index of the section that holds its names.
    const Elf64_Shdr& strings = sections[sections[s].sh_link];
    const auto* symbols = reinterpret_cast<const Elf64_Sym*>(bytes.data() + sections[s].sh_offset);
    // An Elf64_Sym takes 24 bytes, so a section of 240 bytes holds 10 symbols.
    const std::size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
    for (std::size_t i = 0; i < count; ++i) {
      const Elf64_Sym& sym = symbols[i];
      const int binding = ELF64_ST_BIND(sym.st_info);
      const int visibility = ELF64_ST_VISIBILITY(sym.st_other);
      // Undefined entries are the module's own imports, and local ones cannot be bound from
      // outside. The reserved first entry is undefined too and falls out here.
      if (sym.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE))
        continue;
      // Hidden and internal symbols may be listed, but other objects cannot bind to them.
      if (visibility != STV_DEFAULT && visibility != STV_PROTECTED) continue;
      // st_name is a byte offset into the string section, where the name ends with a zero byte.
      names.insert(std::string(bytes.data() + strings.sh_offset + sym.st_name));
    }
  }
  return names;
}

TEST(ModuleExports, OnlyTheEntryPointsAreExported) {
  const std::set<std::string> entryPoints = {"GetPluginFactory", "InitDll", "ExitDll", "ModuleEntry", "ModuleExit"};
  // Marks the linker itself may place in a shared object; no code is reached through them.
  const std::set<std::string> linkerMarks = {"_init", "_fini", "_edata", "_end", "__bss_start"};
  const auto exported = ExportedDefinedSymbols(kModulePath);
  // Without this check an unreadable file would have no surplus symbols and so pass that half of
  // the test.
  ASSERT_FALSE(exported.empty()) << "cannot read the dynamic symbol table of " << kModulePath;
  for (const auto& name : entryPoints) EXPECT_TRUE(exported.count(name)) << name << " is not exported";
  std::vector<std::string> extra;
  for (const auto& name : exported)
    if (!entryPoints.count(name) && !linkerMarks.count(name)) extra.push_back(name);
  // GoogleTest evaluates the streamed message only when the expectation fails, so front() is not
  // called on an empty list.
  EXPECT_TRUE(extra.empty()) << extra.size() << " more symbols are exported, the first: " << extra.front();

  // The same seen through the loader: the entry points resolve, and so does nothing of the framework.
  auto module = OpenModule(Module::Entry::kNone);
  ASSERT_TRUE(module);
  // Resolves the names with the module opened but not initialised, since looking up a symbol needs
  // no initialisation.
  for (const auto& name : entryPoints) EXPECT_NE(module->Symbol(name.c_str()), nullptr) << name;
  for (const char* internal : {"OnReset", "ProcessBlock", "CreatePlugin", "MakePlug", "gModuleHandle"})
    EXPECT_EQ(module->Symbol(internal), nullptr) << internal;
}

TEST(ModuleInterfaces, OneObjectAnswersComponentProcessorAndController) {
  PluginSession session;
  auto& instance = session.Instance();
  EXPECT_TRUE(instance.IsSingleComponent());
  auto* component = instance.Component();
  // By the COM rules a query for FUnknown gives the same pointer whichever interface it starts
  // from, so this pointer stands for the object's identity.
  auto identity = QueryInterface<Steinberg::FUnknown>(component);
  ASSERT_TRUE(identity);
  // Every part of the object leads to the same object and to one another.
  for (Steinberg::FUnknown* part : {static_cast<Steinberg::FUnknown*>(instance.Processor()),
                                    static_cast<Steinberg::FUnknown*>(instance.Controller())}) {
    // Compares addresses after the query, because the processor and controller pointers may
    // themselves differ from it within one object.
    EXPECT_EQ(QueryInterface<Steinberg::FUnknown>(part).Get(), identity.Get());
    EXPECT_EQ(QueryInterface<Vst::IComponent>(part).Get(), component);
  }
  auto midi = instance.Query<Vst::IMidiMapping>();
  ASSERT_TRUE(midi) << "IMidiMapping is expected";
  Vst::ParamID id = 0;
  // The interface is there but assigns nothing, so a host must not be given a parameter identifier
  // for a controller.
  EXPECT_NE(midi->getMidiControllerAssignment(0, 0, 7, id), Steinberg::kResultOk) << "no MIDI mappings expected";
  EXPECT_TRUE(instance.Query<Vst::IProcessContextRequirements>());
}

TEST(ModuleInterfaces, GainReductionReportFromEveryPart) {
  PluginSession session({}, {{kLimiterCeiling, -12}});
  auto& instance = session.Instance();
  auto gr = instance.Query<Presonus::IGainReductionInfo>();
  ASSERT_TRUE(gr) << "the component does not answer the gain-reduction report";
  EXPECT_EQ(QueryInterface<Presonus::IGainReductionInfo>(instance.Processor()).Get(), gr.Get());
  EXPECT_EQ(QueryInterface<Presonus::IGainReductionInfo>(instance.Controller()).Get(), gr.Get());
  Channels input = TestMusic(2, 4096, 1.0), output;
  session.Render(input, 512);
  const double reduction = gr->getGainReductionValueInDb();
  EXPECT_TRUE(std::isfinite(reduction));
  EXPECT_LE(reduction, 0.0) << "a reduction is reported as a negative number of decibels";
  // The hold: the first query takes the maximum since the last one, later ones the last block's value.
  session.Render(input, 512);
  const double held = gr->getGainReductionValueInDb();
  const double last = gr->getGainReductionValueInDb();
  EXPECT_LE(held, last);
  EXPECT_EQ(gr->getGainReductionValueInDb(), last);
  // With the plug-in's own Bypass on, nothing is reduced.
  ASSERT_EQ(session.ProcessBlock(input, 0, 512, output, {{kBypass, 1}}), Steinberg::kResultOk);
  EXPECT_EQ(gr->getGainReductionValueInDb(), 0.0);
}

TEST(ModuleInterfaces, BusesAreOneAudioInputAndOneAudioOutputWithoutEvents) {
  PluginSession session;
  auto* component = session.Instance().Component();
  EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kInput), 1);
  EXPECT_EQ(component->getBusCount(Vst::kAudio, Vst::kOutput), 1);
  // An effect without event buses keeps hosts from offering it note input or output.
  EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kInput), 0);
  EXPECT_EQ(component->getBusCount(Vst::kEvent, Vst::kOutput), 0);
  Vst::BusInfo info{};
  EXPECT_EQ(component->getBusInfo(Vst::kAudio, Vst::kOutput, 0, info), Steinberg::kResultOk);
  EXPECT_EQ(info.busType, Vst::kMain);
  // With one output bus, index 1 is the first invalid one and must not be answered with success.
  EXPECT_NE(component->getBusInfo(Vst::kAudio, Vst::kOutput, 1, info), Steinberg::kResultOk);
}

}  // namespace
}  // namespace elvtest
