// Loading, saving and deleting presets, and the preset bookkeeping accessors.
// Everything here runs on the host's main thread.

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>

#include "plugin/Elvarossine.h"
#include "plugin/StateChunk.h"
#include "presets/FactoryPresets.h"
#include "presets/FileUtilities.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileNames.h"
#include "presets/PresetFolder.h"

using elvarossine::presets::kPresetFormat;
using elvarossine::presets::PresetEntry;

namespace {

constexpr const char* kLoadCaption = "Load preset";
constexpr const char* kSaveCaption = "Save preset";
constexpr const char* kDeleteCaption = "Delete preset";
constexpr const char* kLoadFailure = "Could not load the preset: ";
constexpr const char* kSaveFailure = "Could not save the preset: ";
constexpr const char* kDeleteFailure = "Could not delete the preset: ";
// Scales closer than this to the current one are not worth a resize.
constexpr float kPresetScaleTolerance = 0.01f;

bool StartsWithStateMagic(const std::vector<std::uint8_t>& state)
{
    constexpr std::size_t kMagicBytes = 4;
    return state.size() >= kMagicBytes && std::memcmp(state.data(), "1SRC", kMagicBytes) == 0;
}

// The whole chunk must read before anything is applied, so that a damaged
// preset never leaves the plug-in half loaded (a header cut short would
// otherwise be read as plain parameter values).
bool IsCompleteStateChunk(const std::vector<std::uint8_t>& state)
{
    return state.size() <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
           elvarossine::plugin::ReadStateChunk(state.data(), state.size(), 0).status ==
               elvarossine::plugin::StateChunkStatus::kComplete;
}

std::string TrimSpacesAndTabs(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::status(path, error));
}

// Lowers a flag again however the scope is left.
class FlagRaise {
public:
    explicit FlagRaise(bool& flag, bool value) : mFlag(flag) { mFlag = value; }
    FlagRaise(const FlagRaise&) = delete;
    FlagRaise& operator=(const FlagRaise&) = delete;
    ~FlagRaise() { mFlag = false; }

private:
    bool& mFlag;
};

}  // namespace

std::filesystem::path Elvarossine::GetUserPresetFolder() const
{
    return elvarossine::presets::UserPresetFolder();
}

std::vector<PresetEntry> Elvarossine::GetUserPresets() const
{
    try {
        return elvarossine::presets::ScanPresetFolder(kPresetFormat, GetUserPresetFolder());
    } catch (const std::exception&) {
        return {};
    }
}

std::string Elvarossine::GetCurrentPresetName() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPresetName;
}

bool Elvarossine::IsCurrentPresetFactory() const
{
    std::lock_guard<std::mutex> lock(mPresetMutex);
    return mCurrentPresetIsFactory;
}

std::vector<double> Elvarossine::GetParamValues() const
{
    std::vector<double> values(kNumParams);
    for (int i = 0; i < kNumParams; ++i)
        values[i] = GetParam(i)->Value();
    return values;
}

void Elvarossine::ShowPresetMessage(const std::string& text, const char* caption)
{
    ShowMessageBox(text.c_str(), caption, iplug::kMB_OK);
}

// ---------------------------------------------------------------- loading

void Elvarossine::ApplyPreset(const PresetEntry& entry, bool isFactory)
{
    if (!StartsWithStateMagic(entry.state)) {
        ShowPresetMessage("Could not load the preset: it does not hold an Elvarossine state.", kLoadCaption);
        return;
    }
    if (!IsCompleteStateChunk(entry.state)) {
        ShowPresetMessage("Could not load the preset: its state is damaged.", kLoadCaption);
        return;
    }
    iplug::IByteChunk chunk;
    chunk.PutBytes(entry.state.data(), static_cast<int>(entry.state.size()));
    int position;
    {
        const FlagRaise applying(mApplyingFactoryPreset, isFactory);
        position = UnserializeState(chunk, 0);
    }
    if (position < 0) {
        ShowPresetMessage("Could not load the preset: its state is damaged.", kLoadCaption);
        return;
    }

    // One gesture over all parameters, so that the host records the load as one edit.
    // Sending a value sets the parameter from its normalised form, which can move
    // it by a few units in the last place (and the editor's hook may move a linked
    // partner with it); the preset's exact values are put back afterwards, so that
    // loading, saving and loading again never drifts.
    const std::vector<double> loaded = GetParamValues();
    for (int i = 0; i < kNumParams; ++i)
        BeginInformHostOfParamChange(i);
    for (int i = 0; i < kNumParams; ++i)
        SendParameterValueFromUI(i, GetParam(i)->ToNormalized(loaded[i]));
    for (int i = 0; i < kNumParams; ++i)
        GetParam(i)->Set(loaded[i]);
    for (int i = 0; i < kNumParams; ++i)
        EndInformHostOfParamChange(i);
    SendCurrentParamValuesFromDelegate();

    // A user preset brings back the window scale it was saved at; factory presets leave the
    // window alone.
    if (!isFactory && mStoredEditorWidth > 0) {
        const float stored = static_cast<float>(mStoredEditorWidth) / static_cast<float>(elvarossine::plugin::kEditorBaseWidth);
        if (std::abs(stored - GetWindowScale()) > kPresetScaleTolerance)
            SetWindowScale(stored);
    }

    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        mCurrentPresetName = entry.name;
        mCurrentPresetIsFactory = isFactory;
    }
    mModifiedAfterSnapshot = false;
    mPresetSnapshot.clear();
    mPresetModified = false;
    mSnapshotRequested.store(true, std::memory_order_relaxed);
}

void Elvarossine::LoadFactoryPreset(const std::string& name)
{
    try {
        for (const PresetEntry& entry : elvarossine::presets::GetFactoryPresets()) {
            if (entry.name == name) {
                ApplyPreset(entry, true);
                return;
            }
        }
    } catch (const std::exception& e) {
        ShowPresetMessage(kLoadFailure + std::string(e.what()), kLoadCaption);
    }
}

void Elvarossine::LoadUserPreset(const PresetEntry& entry)
{
    try {
        DoLoadUserPreset(entry);
    } catch (const std::exception& e) {
        ShowPresetMessage(kLoadFailure + std::string(e.what()), kLoadCaption);
    }
}

void Elvarossine::DoLoadUserPreset(const PresetEntry& entry)
{
    // The listed entry may be older than the file.
    PresetEntry fresh;
    std::string error;
    if (elvarossine::presets::ReadPresetFile(kPresetFormat, entry.path, fresh, error))
        ApplyPreset(fresh, false);
    else
        ShowPresetMessage(kLoadFailure + error, kLoadCaption);
}

// ----------------------------------------------------------------- saving

void Elvarossine::RequestSavePreset(const std::string& name)
{
    try {
        // Saving the current user preset under its own name never asks.
        if (name == GetCurrentPresetName() && !IsCurrentPresetFactory()) {
            SavePreset(name, false);
            return;
        }
        const auto target = elvarossine::presets::FindPresetSavePath(kPresetFormat, GetUserPresetFolder(), name);
        if (!target || !Exists(*target)) {
            SavePreset(name, false);
            return;
        }
        // A preset of this very name is stored there: ask at the next idle call.
        mPendingPresetSave = name;
    } catch (const std::exception& e) {
        ShowPresetMessage(kSaveFailure + std::string(e.what()), kSaveCaption);
    }
}

void Elvarossine::RunPendingPresetSave()
{
    if (!mPendingPresetSave)
        return;
    const std::string name = std::move(*mPendingPresetSave);
    mPendingPresetSave.reset();  // a declined or failed save is not retried
    SavePreset(name, true);
}

void Elvarossine::SavePreset(const std::string& name, bool askBeforeReplacing)
{
    try {
        DoSavePreset(name, askBeforeReplacing);
    } catch (const std::exception& e) {
        ShowPresetMessage(kSaveFailure + std::string(e.what()), kSaveCaption);
    }
}

void Elvarossine::DoSavePreset(const std::string& name, bool askBeforeReplacing)
{
    const std::string trimmed = TrimSpacesAndTabs(name);
    if (trimmed.empty())
        return;
    if (askBeforeReplacing) {
        const auto target = elvarossine::presets::FindPresetSavePath(kPresetFormat, GetUserPresetFolder(), trimmed);
        if (target && Exists(*target)) {
            if (!CanShowMessageBox())
                return;  // nobody to ask: nothing is replaced
            const std::string question = "A preset named \"" + trimmed + "\" already exists. Replace it?";
            ShowMessageBox(question.c_str(), kSaveCaption, iplug::kMB_YESNO, [this, trimmed](iplug::EMsgBoxResult answer) {
                if (answer != iplug::kYES)
                    return;
                try {
                    WriteUserPreset(trimmed);
                } catch (const std::exception& e) {
                    ShowPresetMessage(kSaveFailure + std::string(e.what()), kSaveCaption);
                }
            });
            return;
        }
    }
    WriteUserPreset(trimmed);
}

void Elvarossine::WriteUserPreset(const std::string& trimmedName)
{
    const std::filesystem::path folder = GetUserPresetFolder();

    // The state taken below must already carry the new name, factory flag 0
    // and modified flag 0.
    std::string previousName;
    bool previousFactory;
    {
        std::lock_guard<std::mutex> lock(mPresetMutex);
        previousName = mCurrentPresetName;
        previousFactory = mCurrentPresetIsFactory;
        mCurrentPresetName = trimmedName;
        mCurrentPresetIsFactory = false;
    }
    const bool previousShownModified = mPresetModified || mModifiedAfterSnapshot;
    mModifiedAfterSnapshot = false;
    mPresetSnapshot.clear();
    mPresetModified = false;
    mSnapshotRequested.store(true, std::memory_order_relaxed);

    const auto rollBack = [&] {
        {
            std::lock_guard<std::mutex> lock(mPresetMutex);
            mCurrentPresetName = previousName;
            mCurrentPresetIsFactory = previousFactory;
        }
        mModifiedAfterSnapshot = previousShownModified;
        mPresetSnapshot.clear();
        mPresetModified = false;
        mSnapshotRequested.store(true, std::memory_order_relaxed);
    };

    std::string error;
    bool written = false;
    try {
        iplug::IByteChunk chunk;
        if (SerializeState(chunk)) {
            const unsigned char* data = chunk.GetData();
            const std::vector<std::uint8_t> bytes(data, data + chunk.Size());
            written = elvarossine::presets::WritePresetFile(kPresetFormat, folder, trimmedName, bytes, error);
        }
    } catch (...) {
        rollBack();
        throw;
    }
    if (!written) {
        rollBack();
        ShowPresetMessage(kSaveFailure + (error.empty() ? std::string("the state could not be taken") : error),
                          kSaveCaption);
    }
}

// --------------------------------------------------------------- deleting

void Elvarossine::DeletePreset(const PresetEntry& entry)
{
    try {
        DoDeletePreset(entry);
    } catch (const std::exception& e) {
        ShowPresetMessage(kDeleteFailure + std::string(e.what()), kDeleteCaption);
    }
}

void Elvarossine::DoDeletePreset(const PresetEntry& entry)
{
    // The current preset stays current, even when this was its file.
    std::string error;
    if (!elvarossine::presets::RemoveFile(entry.path, error))
        ShowPresetMessage(kDeleteFailure + error, kDeleteCaption);
}
