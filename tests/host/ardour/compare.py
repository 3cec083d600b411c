#!/usr/bin/python3
"""Compares Ardour's export with elvarossine-render of the same take, aligned by the latency.

Arguments: export.wav take-left.wav take-right.wav position start length total work-folder
render-tool bundle, then the parameter assignments "Title=value" for the render tool.
The render's input is the session as Ardour plays it: silence up to the take's position, the
take, silence up to the export's end. Prints the figures; exits 1 when they differ beyond float
precision.
"""
import subprocess
import sys

import numpy as np
import soundfile as sf

TOLERANCE = 1e-6  # a few float32 steps at full scale

export_path, left_path, right_path = sys.argv[1:4]
position, start, length, total = (int(a) for a in sys.argv[4:8])
work, render, bundle = sys.argv[8:11]
assignments = sys.argv[11:]

left, rate = sf.read(left_path, dtype='float32')
right, _ = sf.read(right_path, dtype='float32')
take = np.stack([left[start:start + length], right[start:start + length]], axis=1)
if len(take) != length:
    sys.exit(f"the take's files hold {len(take)} samples, the region {length}")
session = np.zeros((total, 2), dtype='float32')
session[position:position + length] = take[:max(0, min(length, total - position))]
sf.write(f"{work}/render-in.wav", session, rate, subtype='FLOAT')

command = [render, '--bundle', bundle, '--in', f"{work}/render-in.wav", '--out', f"{work}/render-out.wav",
           '--align', '--float32']
for a in assignments:
    command += ['--set', a]
subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
rendered, _ = sf.read(f"{work}/render-out.wav", dtype='float64')
exported, export_rate = sf.read(export_path, dtype='float64')
if exported.ndim != 2 or exported.shape[1] != 2 or export_rate != rate:
    sys.exit(f"the export is not stereo at {rate} Hz: shape {exported.shape}, rate {export_rate}")

n = min(len(rendered), len(exported))
diff = np.abs(exported[:n] - rendered[:n]).max(axis=1)
bad = np.nonzero(diff > TOLERANCE)[0]
take_peak = float(np.abs(exported[position:position + length]).max())
print(f"COMPARE export {len(exported)} render {len(rendered)} samples; take at {position}, {length} samples, "
      f"export peak in the take {take_peak:.3f}; largest difference {diff.max():.3g}"
      f" (first 4800 samples of the take: {diff[position:position + 4800].max():.3g})")
if len(exported) != len(rendered):
    sys.exit(f"the export has {len(exported)} samples, the render {len(rendered)}")
if take_peak < 0.01:
    sys.exit("the export is silent where the take is")
if len(bad):
    sys.exit(f"the export differs from the render beyond {TOLERANCE} from sample {bad[0]} on "
             f"({len(bad)} samples), by up to {diff.max():.3g}")
