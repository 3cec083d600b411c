// The preset bar's behaviour: its preset list, hit zones, clicks, the two-step delete, stepping
// with wrap-around, the preset menu and the "Save as" entry.
#include <algorithm>

#include "framework/graphics/IGraphics.h"
#include "ui/PresetBarControl.h"

namespace quistleden::controls {

using namespace iplug::igraphics;

namespace {

// Turns mouse, menu and text entry events into calls on the preset hooks. OnMouseDown is the hub:
// it hit-tests the point, settles the delete confirmation first, and then steps, saves, or opens
// the menu, the name entry or the settings. The menu and the name entry finish later, in
// OnPopupMenuSelection and OnTextEntryCompletion. The current preset is asked from the hooks each
// time it is needed, while the list is cached in mEntries and rebuilt at the points where it may
// be out of date.
constexpr float kSaveAsMinWidth = 220.f;

// Inner blanks stay: "  Warm pad\t" has begin 2 and end 9, which gives the eight characters of
// "Warm pad". Text of blanks alone gives an empty string, which the caller takes as no name.
std::string TrimSpacesAndTabs(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos)
    return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool SameEntry(const PresetBarEntry& a, const PresetBarEntry& b) {
  return a.name == b.name && a.isFactory == b.isFactory;
}

}  // namespace

// Factory rows come first and user rows after them; ShowPresetMenu depends on that order. The
// returned reference is to mEntries itself, so the next rebuild changes what it shows.
const std::vector<PresetBarEntry>& PresetBarControl::RebuildEntries() {
  mEntries.clear();
  // Factory names are listed only when there is also a hook to load them, so that the arrows and
  // the menu offer no factory row that does nothing.
  if (mCallbacks.factoryPresetNames && mCallbacks.loadFactoryPreset)
    for (std::string& name : mCallbacks.factoryPresetNames())
      mEntries.push_back({std::move(name), true});
  if (mCallbacks.userPresetNames)
    for (std::string& name : mCallbacks.userPresetNames())
      mEntries.push_back({std::move(name), false});
  mHasEntries = !mEntries.empty();
  mEntriesBuilt = true;
  return mEntries;
}

PresetBarEntry PresetBarControl::CurrentPreset() const {
  PresetBarEntry current;
  if (mCallbacks.currentPresetName)
    current.name = mCallbacks.currentPresetName();
  if (mCallbacks.isCurrentFactory)
    current.isFactory = mCallbacks.isCurrentFactory();
  return current;
}

// Armed is worked out from the names rather than stored as a flag. If the current preset changes
// after the first press on "Delete", the names differ and the next press arms again instead of
// deleting the new preset. With no current preset, editable is false, so two empty names do not
// count as armed.
PresetBarControl::EditState PresetBarControl::CurrentEditState() const {
  EditState state;
  state.name = mCallbacks.currentPresetName ? mCallbacks.currentPresetName() : std::string();
  state.editable = !state.name.empty() && !(mCallbacks.isCurrentFactory && mCallbacks.isCurrentFactory());
  state.armed = state.editable && mArmedDeleteName == state.name;
  return state;
}

PresetBarZone PresetBarControl::HitTest(float x, float y) const {
  const auto parts = LayoutParts();
  const auto contains = [x, y](const IRECT& r) { return !r.Empty() && r.Contains(x, y); };
  // Zones are numbered one above their parts because zone 0 means none: kPartDelete (5) becomes
  // kZoneDelete (6). The two enums must keep the same order.
  for (int part = kPartPrevious; part <= kPartDelete; ++part)
    if (contains(parts[static_cast<size_t>(part)]))
      return static_cast<PresetBarZone>(part + 1);
  if (mOnSettings && contains(parts[kPartSettings]))
    return kZoneSettings;
  return kZoneNone;
}

void PresetBarControl::Load(const PresetBarEntry& entry) {
  if (entry.isFactory) {
    if (mCallbacks.loadFactoryPreset)
      mCallbacks.loadFactoryPreset(entry.name);
  } else if (mCallbacks.loadUserPreset) {
    mCallbacks.loadUserPreset(entry.name);
  }
}

void PresetBarControl::Step(int direction) {
  // A copy: loading may lead to the list being rebuilt underneath.
  const std::vector<PresetBarEntry> entries = RebuildEntries();
  if (entries.empty())
    return;
  const PresetBarEntry current = CurrentPreset();
  const int n = static_cast<int>(entries.size());
  const auto found =
      std::find_if(entries.begin(), entries.end(), [&](const PresetBarEntry& e) { return SameEntry(e, current); });
  int target;
  // Adding n keeps the left side of the remainder from going negative: with five rows, stepping
  // back from row 0 gives (0 - 1 + 5) % 5 = 4. When the current preset is not in the list,
  // stepping forward starts at the first row and stepping back at the last.
  if (found != entries.end())
    target = (static_cast<int>(found - entries.begin()) + direction + n) % n;
  else
    target = direction < 0 ? n - 1 : 0;
  Load(entries[static_cast<size_t>(target)]);
  SetDirty(false);
}

// The item's tag is its index in mMenuEntries, not its row in a menu, so the submenu and the top
// level share one numbering and equal names stay distinct.
std::unique_ptr<IPopupMenu::Item> PresetBarControl::MakeMenuItem(int index, const PresetBarEntry& current) const {
  const PresetBarEntry& entry = mMenuEntries[static_cast<size_t>(index)];
  const int flags = SameEntry(entry, current) ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags;
  return std::make_unique<IPopupMenu::Item>(entry.name.c_str(), flags, index);
}

void PresetBarControl::ShowPresetMenu() {
  // The menu keeps its own copy of the list, because a rebuild of mEntries while the menu is open
  // would otherwise make the tags point at other presets.
  mMenuEntries = RebuildEntries();
  if (mMenuEntries.empty())
    return;
  mMenu.Clear();
  const PresetBarEntry current = CurrentPreset();
  const int n = static_cast<int>(mMenuEntries.size());
  int i = 0;
  if (mMenuEntries.front().isFactory) {
    auto factory = std::make_unique<IPopupMenu>();
    // The index runs on into the user loop below: two factory and three user presets give tags 0
    // and 1 in the submenu, then 2 to 4 at the top level.
    for (; i < n && mMenuEntries[static_cast<size_t>(i)].isFactory; ++i)
      factory->AddItem(MakeMenuItem(i, current));
    mMenu.AddItem("Factory presets", std::move(factory));
    if (i < n)
      mMenu.AddSeparator();
  }
  for (; i < n; ++i)
    mMenu.AddItem(MakeMenuItem(i, current));
  if (IGraphics* ui = GetUI())
    ui->CreatePopupMenu(*this, mMenu, LayoutParts()[kPartName]);
}

void PresetBarControl::BeginSaveAs() {
  IGraphics* ui = GetUI();
  if (!ui)
    return;
  const IRECT field = LayoutParts()[kPartName];
  // The entry is at least 220 scaled units wide and stays centred on the name field. At scale 1, a
  // field 100 wide centred at 300 gets an entry from 190 to 410.
  const float width = std::max(kSaveAsMinWidth * mStyle.mScale, field.W());
  const IRECT entry(field.MW() - 0.5f * width, field.T, field.MW() + 0.5f * width, field.B);
  const std::string prefill = mCallbacks.currentPresetName ? mCallbacks.currentPresetName() : std::string();
  SetTextEntryLength(kNameEntryLength);
  ui->CreateTextEntry(*this, mStyle.mText, entry, prefill.c_str(), 0);
}

void PresetBarControl::OnMouseDown(float x, float y, const IMouseMod&) {
  const PresetBarZone zone = HitTest(x, y);
  // Taken before anything is disarmed, since the delete branch needs to know whether this press is
  // the second one.
  const EditState state = CurrentEditState();

  if (zone == kZoneDelete) {
    if (!state.editable)
      return;
    if (state.armed) {
      // The bar is disarmed before the hook runs; state.name is a separate copy, so the name to
      // delete survives the clearing.
      mArmedDeleteName.clear();
      SetDirty(false);
      if (mCallbacks.deletePreset)
        mCallbacks.deletePreset(state.name);
      RebuildEntries();
    } else {
      mArmedDeleteName = state.name;
    }
    SetDirty(false);
    return;
  }

  // A press outside "Delete" withdraws the confirmation, even one that lands in a gap between the
  // parts.
  if (!mArmedDeleteName.empty()) {
    mArmedDeleteName.clear();
    SetDirty(false);
  }
  switch (zone) {
    case kZonePrevious:
      Step(-1);
      break;
    case kZoneName:
      ShowPresetMenu();
      break;
    case kZoneNext:
      Step(+1);
      break;
    case kZoneSave:
      if (state.editable && mCallbacks.savePreset)
        mCallbacks.savePreset(state.name);
      SetDirty(false);
      break;
    case kZoneSaveAs:
      BeginSaveAs();
      break;
    case kZoneSettings:
      if (mOnSettings)
        mOnSettings(LayoutParts()[kPartSettings]);
      break;
    default:
      break;
  }
}

// Quick presses on the arrows each step; a double click anywhere else counts as nothing more
// than its first press, so that a hasty double click on "Delete" never deletes.
void PresetBarControl::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  const PresetBarZone zone = HitTest(x, y);
  if (zone == kZonePrevious || zone == kZoneNext)
    OnMouseDown(x, y, mod);
}

void PresetBarControl::OnMouseOver(float x, float y, const IMouseMod&) {
  mMouseIsOver = true;
  const PresetBarZone zone = HitTest(x, y);
  if (zone == mHoverZone)
    return;
  // Coming from no zone, the list is read again so that the arrows show whether there is anything
  // to step through. This and the next test need the old zone, so mHoverZone is updated after
  // them.
  if (mHoverZone == kZoneNone)
    RebuildEntries();
  // Moving off "Delete" disarms it, so coming back takes two presses again.
  if (mHoverZone == kZoneDelete)
    mArmedDeleteName.clear();
  mHoverZone = zone;
  SetDirty(false);
}

void PresetBarControl::OnMouseOut() {
  mMouseIsOver = false;
  // With nothing hovered and nothing armed, the look does not change, so no redraw is asked for.
  if (mHoverZone == kZoneNone && mArmedDeleteName.empty())
    return;
  mHoverZone = kZoneNone;
  mArmedDeleteName.clear();
  SetDirty(false);
}

void PresetBarControl::OnPopupMenuSelection(IPopupMenu* selectedMenu, int) {
  if (!selectedMenu)
    return;
  const IPopupMenu::Item* item = selectedMenu->GetChosenItem();
  if (!item)
    return;
  const int tag = item->GetTag();
  if (tag < 0 || tag >= static_cast<int>(mMenuEntries.size()))
    return;
  // Loads the row as it stood when the menu was opened, even if mEntries has been rebuilt since.
  Load(mMenuEntries[static_cast<size_t>(tag)]);
  SetDirty(false);
}

void PresetBarControl::OnTextEntryCompletion(const char* str, int) {
  if (!str || !mCallbacks.savePreset)
    return;
  const std::string name = TrimSpacesAndTabs(str);
  if (name.empty())
    return;
  // The name may be new, so the list is rebuilt after the save to pick it up.
  mCallbacks.savePreset(name);
  RebuildEntries();
  SetDirty(false);
}

}  // namespace quistleden::controls
