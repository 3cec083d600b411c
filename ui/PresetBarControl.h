// The preset bar along the top of the editor: previous arrow, preset name field (opens the
// preset menu), next arrow, "Save", "Save as", "Delete" and the settings button. It holds no
// preset data of its own: every action asks its hooks.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "framework/graphics/IControl.h"
#include "framework/graphics/IPopupMenu.h"
#include "ui/PresetBarCallbacks.h"
#include "ui/PresetBarStyle.h"

namespace quistleden::controls {

class PresetBarControl : public iplug::igraphics::IControl {
 public:
  using SettingsFunc = std::function<void(const iplug::igraphics::IRECT&)>;
  // Order of the rectangles that LayoutParts returns.
  enum Part { kPartPrevious = 0, kPartName, kPartNext, kPartSave, kPartSaveAs, kPartDelete, kPartSettings, kNumParts };
  // Characters the "Save as" entry takes.
  static constexpr int kNameEntryLength = 80;

  PresetBarControl(const iplug::igraphics::IRECT& bounds, PresetBarStyle style, PresetBarCallbacks callbacks,
                   SettingsFunc onSettings);

  // Computed from the control's rectangle and the style on every use, never stored.
  std::array<iplug::igraphics::IRECT, kNumParts> LayoutParts() const;

  void Draw(iplug::igraphics::IGraphics& g) override;
  void DrawArrow(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, bool pointsLeft, bool hovered,
                 bool enabled);
  void DrawButton(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, const char* label, bool hovered,
                  bool enabled, bool warn);
  void DrawMenuIcon(iplug::igraphics::IGraphics& g, const iplug::igraphics::IRECT& r, bool hovered);
  // The text shortened with "…" until it fits; one text-width pair is cached.
  const std::string& FitText(iplug::igraphics::IGraphics& g, const iplug::igraphics::IText& text,
                             const std::string& str, float maxWidth);

  const std::vector<PresetBarEntry>& RebuildEntries();
  PresetBarEntry CurrentPreset() const;
  PresetBarZone HitTest(float x, float y) const;
  void Step(int direction);
  void ShowPresetMenu();
  std::unique_ptr<iplug::igraphics::IPopupMenu::Item> MakeMenuItem(int index, const PresetBarEntry& current) const;
  void BeginSaveAs();

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnPopupMenuSelection(iplug::igraphics::IPopupMenu* selectedMenu, int valIdx) override;
  void OnTextEntryCompletion(const char* str, int valIdx) override;

  // For the tests and the layout: what the bar currently holds.
  const std::string& ArmedDeleteName() const { return mArmedDeleteName; }
  iplug::igraphics::IPopupMenu& Menu() { return mMenu; }

 private:
  struct EditState {
    std::string name;
    bool editable = false;
    bool armed = false;
  };
  EditState CurrentEditState() const;
  void Load(const PresetBarEntry& entry);

  PresetBarStyle mStyle;
  PresetBarCallbacks mCallbacks;
  SettingsFunc mOnSettings;
  iplug::igraphics::IPopupMenu mMenu;
  std::vector<PresetBarEntry> mMenuEntries;
  std::string mArmedDeleteName;
  std::vector<PresetBarEntry> mEntries;
  bool mHasEntries = false;
  bool mEntriesBuilt = false;
  std::string mFitText;
  std::string mFitResult;
  float mFitWidth = -1.f;
  PresetBarZone mHoverZone = kZoneNone;
};

}  // namespace quistleden::controls
