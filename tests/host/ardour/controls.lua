-- controls(p): a function set(index, plain value, tag) that moves the plug-in's parameter through
-- Ardour's own control and reads the control back, as Ardour's GUI does when it shows the change;
-- then prints the latency Ardour sees at once, 0.1 s and 0.5 s later.
function controls(p)
  local insert = p:to_insert()
  return function(index, value, tag)
    local c = insert:to_automatable():automation_control(
        Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, index), false)
    assert(c and not c:isnil(), "no control for parameter " .. index)
    c:set_value(value, PBD.GroupControlDisposition.NoGroup)
    c:get_value()
    local now = p:signal_latency()
    sleep(0.1)
    local soon = p:signal_latency()
    sleep(0.4)
    print(string.format("LATENCY %s now %d at_0.1s %d at_0.5s %d", tag, now, soon, p:signal_latency()))
  end
end
