// The plug-in state chunk as the plug-in writes and reads it: for the host's project and for the
// preset files. Main thread only.

#include "framework/graphics/IGraphics.h"
#include "plugin/EditorWindowSize.h"
#include "plugin/Elvarossine.h"
#include "plugin/StateChunk.h"
#include "plugin/StoredEditorSize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

using namespace elvarossine::plugin;

namespace {

constexpr int kThemeCount = 6;
// How far a stored size may stray from the editor's aspect before it counts as damaged.
constexpr float kAspectTolerance = 0.01f;
constexpr int kFloat64Bytes = 8;

} // namespace

bool Elvarossine::SerializeState(iplug::IByteChunk& chunk) const {
  StateChunk state;
  state.version = kStateVersion;
  state.theme = mThemeIndex.load(std::memory_order_relaxed);
  // At screen scale 1, so that the project opens at the same size on another monitor.
  if (const iplug::igraphics::IGraphics* graphics = GetUI()) {
    state.editorWidth = static_cast<int>(static_cast<float>(graphics->Width()) * graphics->GetDrawScale());
    state.editorHeight = static_cast<int>(static_cast<float>(graphics->Height()) * graphics->GetDrawScale());
  } else {
    state.editorWidth = UnscaleEditorSide(GetEditorWidth(), mScreenScale);
    state.editorHeight = UnscaleEditorSide(GetEditorHeight(), mScreenScale);
  }
  state.presetName = GetCurrentPresetName();
  state.modified = mPresetModified || mModifiedAfterSnapshot;
  state.values = GetParamValues();
  state.hostBypass = GetBypassed();
  state.factoryPreset = IsCurrentPresetFactory();

  const std::vector<std::uint8_t> bytes = EncodeStateChunk(state);
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - chunk.Size()))
    return false;
  const int expected = chunk.Size() + static_cast<int>(bytes.size());
  return chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size())) == expected;
}

int Elvarossine::ReadPlainParameterState(const iplug::IByteChunk& chunk, int startPos) {
  // Only a complete list is applied: a cut one would leave the plug-in half restored.
  if (startPos < 0 || startPos > chunk.Size() || (chunk.Size() - startPos) / kFloat64Bytes < NParams())
    return -1;
  return UnserializeParams(chunk, startPos);
}

int Elvarossine::UnserializeState(const iplug::IByteChunk& chunk, int startPos) {
  if (startPos < 0 || chunk.GetData() == nullptr)
    return ReadPlainParameterState(chunk, startPos);
  StateChunkReadResult read =
      ReadStateChunk(chunk.GetData(), static_cast<std::size_t>(chunk.Size()), static_cast<std::size_t>(startPos));
  if (read.status == StateChunkStatus::kNotAChunk)
    return ReadPlainParameterState(chunk, startPos);
  // The chunk is checked whole before anything changes: one with a damaged header or cut in its
  // values is refused and leaves theme, size, parameters and preset bookkeeping as they were.
  if (read.status != StateChunkStatus::kComplete)
    return -1;
  StateChunk& state = read.chunk;

  if (!mApplyingFactoryPreset) {
    const int theme = state.theme >= 0 && state.theme < kThemeCount ? state.theme : 0;
    if (mThemeIndex.exchange(theme, std::memory_order_relaxed) != theme)
      mRethemeRequested.store(true, std::memory_order_relaxed);
  }

  int width = BoundedStoredEditorSide(state.editorWidth);
  int height = BoundedStoredEditorSide(state.editorHeight);
  if (width > 0 && height > 0 &&
      std::fabs(static_cast<float>(width) / static_cast<float>(height) - kEditorAspect) > kAspectTolerance) {
    width = kEditorBaseWidth;
    height = kEditorBaseHeight;
  }
  if (!mApplyingFactoryPreset) {
    mStoredEditorWidth = width;
    mStoredEditorHeight = height;
  }
  // An open editor keeps its window; its size is stored when the host resizes it.
  if (GetUI() == nullptr && width > 0 && height > 0) {
    int windowWidth = ScaleEditorSide(width, mScreenScale);
    int windowHeight = ScaleEditorSide(height, mScreenScale);
    ConstrainEditorResize(windowWidth, windowHeight);
    SetEditorSize(windowWidth, windowHeight);
  }

  for (int i = 0; i < NParams(); ++i)
    GetParam(i)->SetToDefault();
  const int known = std::min(NParams(), static_cast<int>(state.values.size()));
  for (int i = 0; i < known; ++i)
    GetParam(i)->Set(state.values[static_cast<std::size_t>(i)]);

  {
    std::lock_guard<std::mutex> lock(mPresetMutex);
    // Moved, not copied: nothing past the first change may fail half-way.
    mCurrentPresetName = std::move(state.presetName);
    mCurrentPresetIsFactory = state.factoryPreset;
  }
  mModifiedAfterSnapshot = state.modified;
  mPresetSnapshot.clear();
  mPresetModified = false;
  mSnapshotRequested.store(true, std::memory_order_relaxed);

  OnParamReset(iplug::kPresetRecall);
  return static_cast<int>(read.endPosition);
}
