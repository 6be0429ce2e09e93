"""The classifier's trainer gives every pool of threads its --threads. The linear-algebra library reads its number of
threads once, as it loads, so the trainer may load nothing that starts a pool before it has set them."""

import os
import sys

sys.path.insert(0, sys.argv[1])  # training/classifier
import train  # pylint: disable=wrong-import-position

loaded = sorted({"torch", "numpy"} & set(sys.modules))
assert not loaded, f"the trainer loads {loaded} before it limits their threads"
train.limit_threads(3)
for variable in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    assert os.environ.get(variable) == "3", f"{variable} does not follow --threads"
