-- ardour7-lua session.lua: a new session (Dummy backend) with the plug-in on a stereo track, its
-- parameters set through Ardour's own controls, the latency Ardour sees after each switch, a take
-- recorded from the Dummy generator half a second into the session, saved.
-- Environment: SESS_DIR, SESS_NAME, PARAMS ("index=plain value,..."), REC_SECONDS, TAKE_AT (samples).
local dir, name = os.getenv("SESS_DIR"), os.getenv("SESS_NAME")
local secs = tonumber(os.getenv("REC_SECONDS") or "2")
local take_at = tonumber(os.getenv("TAKE_AT") or "24000")

ARDOUR.config():set_hide_dummy_backend(false)
local be = AudioEngine:set_backend("None (Dummy)", "", "")
assert(be and not be:isnil(), "no Dummy backend")
be:set_device_name("Sine Sweep Swell"); be:set_sample_rate(48000); be:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(create_session(dir, name, 48000), "create_session failed")

local t = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
t:input():disconnect_all(nil)
t:input():audio(0):connect("system:capture_1")
t:input():audio(1):connect("system:capture_2")

local p = ARDOUR.LuaAPI.new_plugin(Session, "Elvarossine", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "Ardour does not find the plug-in (scan it first)")
assert(t:add_processor_by_index(p, 0, nil, true) == 0, "add_processor failed")
print("PLUGIN", p:to_insert():plugin(0):name(), p:to_insert():plugin(0):maker())

dofile(os.getenv("HERE") .. "/controls.lua")
local set = controls(p)
print("LATENCY before now " .. p:signal_latency())
for pair in string.gmatch(os.getenv("PARAMS") or "", "[^,]+") do
  local index, value = string.match(pair, "^(%d+)=(.*)$")
  set(tonumber(index), tonumber(value), "set_" .. index)
end

-- The take starts after some silence, so that Ardour's own fade at the start of the transport
-- works on silence and not on the take.
t:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
Session:maybe_enable_record(false)
Session:request_locate(take_at, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
sleep(0.5)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
sleep(secs)
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
sleep(1)
t:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
Session:disable_record(false, false)
local regions = 0
for r in t:playlist():region_list():iter() do
  local ar = r:to_audioregion()
  -- The take as recorded: no region fades.
  ar:set_fade_in_active(false)
  ar:set_fade_out_active(false)
  print("TAKE", r:position():samples(), r:start():samples(), r:length():samples())
  regions = regions + 1
end
assert(regions == 1, "expected one recorded region, found " .. regions)
Session:save_state("", false, false, false, false, false)
close_session()
print("DONE")
