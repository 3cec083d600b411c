#include "framework/graphics/KeyTextComposer.h"

#include <cstdlib>

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include "framework/graphics/Utf8.h"

namespace iplug::igraphics {

namespace {
struct ContextDeleter {
  void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct TableDeleter {
  void operator()(xkb_compose_table* t) const { xkb_compose_table_unref(t); }
};
struct StateDeleter {
  void operator()(xkb_compose_state* s) const { xkb_compose_state_unref(s); }
};

// The C library's own fallback locale; for it the compose tables give the UTF-8 defaults.
constexpr const char* kFallbackLocale = "C";

std::string KeysymText(uint32_t keysym) {
  std::string out;
  const uint32_t cp = xkb_keysym_to_utf32(keysym);
  // Control characters (Return, Tab, Delete, ...) are keys, not text.
  if (cp >= 0x20 && cp != 0x7F)
    utf8::Append(out, cp);
  return out;
}
}  // namespace

struct KeyTextComposer::Impl {
  std::unique_ptr<xkb_context, ContextDeleter> context;
  std::unique_ptr<xkb_compose_table, TableDeleter> table;
  std::unique_ptr<xkb_compose_state, StateDeleter> state;
};

KeyTextComposer::KeyTextComposer() : mImpl(std::make_unique<Impl>()) {
  mImpl->context.reset(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
  if (!mImpl->context)
    return;
  // A locale without a usable table (unknown, or not UTF-8) is no error worth printing in a host.
  xkb_context_set_log_level(mImpl->context.get(), XKB_LOG_LEVEL_CRITICAL);
  const std::string locale = LocaleFromEnvironment();
  for (const std::string& name : {locale, std::string(kFallbackLocale)}) {
    mImpl->table.reset(xkb_compose_table_new_from_locale(mImpl->context.get(), name.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (mImpl->table)
      break;
  }
  if (mImpl->table)
    mImpl->state.reset(xkb_compose_state_new(mImpl->table.get(), XKB_COMPOSE_STATE_NO_FLAGS));
}

KeyTextComposer::~KeyTextComposer() = default;

std::string KeyTextComposer::LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = std::getenv(name); value && *value)
      return value;
  return kFallbackLocale;
}

KeyTextComposer::Typed KeyTextComposer::Feed(uint32_t keysym) {
  Typed typed;
  xkb_compose_state* state = mImpl->state.get();
  if (!state || xkb_compose_state_feed(state, keysym) == XKB_COMPOSE_FEED_IGNORED)
    return Typed{false, KeysymText(keysym)};
  switch (xkb_compose_state_get_status(state)) {
    case XKB_COMPOSE_COMPOSING:
      typed.composing = true;
      break;
    case XKB_COMPOSE_COMPOSED: {
      typed.composing = true;
      char buffer[64] = {};
      const int n = xkb_compose_state_get_utf8(state, buffer, sizeof(buffer));
      if (n > 0 && static_cast<size_t>(n) < sizeof(buffer))
        typed.text.assign(buffer, static_cast<size_t>(n));
      else if (const xkb_keysym_t result = xkb_compose_state_get_one_sym(state); result != XKB_KEY_NoSymbol)
        typed.text = KeysymText(result);
      xkb_compose_state_reset(state);
      break;
    }
    case XKB_COMPOSE_CANCELLED:
      // A sequence broken off by a key that does not continue it: that key is swallowed, as
      // the desktop's own input methods do.
      typed.composing = true;
      xkb_compose_state_reset(state);
      break;
    case XKB_COMPOSE_NOTHING:
      typed.text = KeysymText(keysym);
      break;
  }
  return typed;
}

void KeyTextComposer::Reset() {
  if (mImpl->state)
    xkb_compose_state_reset(mImpl->state.get());
}

}  // namespace iplug::igraphics
