"""Who wrote a weights file: the stamp that follows the weights, as common/model_stamp.h lays it out.

The trainer's digest is the SHA-256 of a listing of all that the trainer is built from or runs, "<path> <SHA-256>\\n"
by path. The build knows which files those are (cmake/ZelTrainers.cmake) and writes their names to
trainer_inputs/classifier.txt in its folder; this makes the listing of their contents as they are now. Run alone, it
prints the digest of the names file that it is given.
"""

import hashlib
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
STAMP_MAGIC = b"cf-stamp"


def trainer_digest(names_file):
    names = pathlib.Path(names_file).read_text().splitlines()
    if not names:
        raise ValueError(f"{names_file} names no file")
    listing = "".join(f"{name} {hashlib.sha256((ROOT / name).read_bytes()).hexdigest()}\n" for name in sorted(names))
    return hashlib.sha256(listing.encode()).hexdigest()


def stamp(body, digest):
    """The stamp that follows `body`, the bytes of the weights, written by the trainer of `digest`."""
    return STAMP_MAGIC + digest.encode("ascii") + hashlib.sha256(body).hexdigest().encode("ascii")


if __name__ == "__main__":
    print(trainer_digest(sys.argv[1]))
