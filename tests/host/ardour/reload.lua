-- ardour7-lua reload.lua: loads the session, prints the latency Ardour sees right after the load,
-- switches True Peak (42) and Hi-Quality (43) through Ardour's controls, and exports the master
-- bus from the session's start to EXPORT_END as 32-bit float WAV into EXPORT_DIR.
ARDOUR.config():set_hide_dummy_backend(false)
local be = AudioEngine:set_backend("None (Dummy)", "", "")
assert(be and not be:isnil(), "no Dummy backend")
be:set_device_name("Silence"); be:set_sample_rate(48000); be:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the audio engine did not start")
assert(load_session(os.getenv("SESS_DIR"), os.getenv("SESS_NAME")), "the session did not load")
local t = Session:route_by_name("T")
local p = t:nth_plugin(0)
assert(not p:isnil(), "the session has lost the plug-in")
print("LATENCY load now " .. p:signal_latency())

dofile(os.getenv("HERE") .. "/controls.lua")
local set = controls(p)
for _, step in ipairs({{43, 1, "hq_on"}, {42, 0, "tp_off"}, {43, 0, "both_off"}, {42, 1, "tp_on"}}) do
  set(step[1], step[2], step[3])
end

local e = Session:simple_export()
e:set_name("export")
e:set_folder(os.getenv("EXPORT_DIR"))
e:set_range(0, tonumber(os.getenv("EXPORT_END")))
assert(e:set_preset("6a1e2a62-2d4e-4b8e-9b7a-0a1d2e3f4a5b"), "export preset not found")
assert(e:check_outputs(), "no export outputs")
assert(e:run_export(), "the export failed")
print("EXPORTED latency " .. p:signal_latency())
close_session()
print("DONE")
