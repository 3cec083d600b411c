#pragma once
// What the editor's panels ask of the plug-in: parameter values, the state that outlives every
// rebuild of the editor, and what the audio side leaves for the editor. The UI files that only
// place controls include this header instead of plugin/Elvarossine.h; the plug-in implements it.
// Editor (main) thread only.

#include <string>
#include <utility>

#include "framework/graphics/IGraphicsTypes.h"
#include "plugin/ElvarossineConfig.h"
#include "plugin/SmootherAnalyzerReading.h"

class ElvarossineEditorFacing {
public:
  // A parameter's current value in its own units.
  virtual double GetParamValue(int paramIdx) const = 0;
  // The current theme's accent (with the host track's colour for "DAW color").
  virtual iplug::igraphics::IColor GetAccentColor(int alpha) const = 0;

  // SMOOTHER: the newest analyzer capture with the cut of its kernel (once per display frame),
  // the largest cut for the CUT readout, the selected node and the DELTA latch.
  virtual elvarossine::plugin::SmootherAnalyzerReading GetSmootherAnalyzerReading() = 0;
  virtual float GetSmootherCutDb() const = 0;
  virtual int* GetSelectedNodeRef() = 0;
  virtual bool GetDeltaListening() const = 0;
  virtual void SetDeltaListening(bool on) = 0;

  // WIDTH: the status, a dim first part and a bright second part.
  virtual std::pair<std::string, std::string> GetWidthStatusText() const = 0;

  // LIMITER: the link's references become the current Threshold and Ceiling.
  virtual void TakeLimiterLinkReferences() = 0;

protected:
  ~ElvarossineEditorFacing() = default;
};
