#!/usr/bin/python3
"""Trains the age and gender classifier on a corpus and writes its weights.

The library's network is too shallow to make the most of a small corpus by itself. So a deeper one learns from the
labels first, and the library's then learns mostly from its answers, on crops that are varied anew each time.
An interrupted run goes on from its checkpoints.
"""

import argparse
import ctypes
import hashlib
import pathlib
import subprocess

import torch

from export import export
from faces import Aligner, Batches, load_faces
from learning import Validation, learn
from networks import Student, Teacher

ROOT = pathlib.Path(__file__).resolve().parents[2]
BATCH_SIZE = 64
PROBE_BATCHES = 60
LARGEST_TRAINING_YAW = 55
LARGEST_VALIDATION_YAW = 30


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("corpus", type=pathlib.Path, help="the folder that holds faces.csv")
    parser.add_argument("--output", type=pathlib.Path, default=ROOT / "src/classifier/weights.bin")
    parser.add_argument("--checkpoints", type=pathlib.Path, default=ROOT / "build/training/classifier-checkpoints")
    parser.add_argument("--teacher-steps", type=int, default=11000, help=f"batches of {BATCH_SIZE}")
    parser.add_argument("--student-steps", type=int, default=14000)
    parser.add_argument("--threads", type=int, default=1, help="more pay only on an idle machine")
    parser.add_argument("--seed", type=int, default=1)
    return parser.parse_args()


def build_crop_module():
    for command in (["--preset", "training"], ["--build", "--preset", "training", "--target", "classifier_crops"]):
        subprocess.run(["cmake", *command], cwd=ROOT, check=True)
    return ROOT / "build/training/training/classifier/libclassifier_crops.so"


def trainer_digest():
    """The SHA-256, in hex, of this trainer's sources by name and content, as the build gives it to the tests."""
    folder = ROOT / "training/classifier"
    kinds = {".cpp", ".h", ".py"}
    sources = sorted(str(path.relative_to(ROOT)) for path in folder.rglob("*")
                     if path.is_file() and (path.suffix in kinds or path.name == "CMakeLists.txt"))
    listing = "".join(f"{name} {hashlib.sha256((ROOT / name).read_bytes()).hexdigest()}\n" for name in sources)
    return hashlib.sha256(listing.encode()).hexdigest()


def keep_freed_memory():
    """Stops malloc from handing every large tensor back to the system, which makes training three times slower."""
    trim_threshold, mmap_max = -1, -4  # Parameters of mallopt.
    libc = ctypes.CDLL(None)
    libc.mallopt(trim_threshold, 2**31 - 1)
    libc.mallopt(mmap_max, 0)


def main():
    arguments = parse_arguments()
    digest = trainer_digest()  # Of the sources that run, before anyone edits them.
    align = Aligner(build_crop_module())
    keep_freed_memory()
    torch.set_num_threads(arguments.threads)
    torch.manual_seed(arguments.seed)
    teacher, student = Teacher(), Student()
    arguments.checkpoints.mkdir(parents=True, exist_ok=True)

    print("Reading the corpus", flush=True)
    faces = load_faces(arguments.corpus, "train", LARGEST_TRAINING_YAW)
    validation = Validation(load_faces(arguments.corpus, "val", LARGEST_VALIDATION_YAW), align)

    batches = Batches(faces, align, BATCH_SIZE, arguments.seed)
    teacher = learn(teacher, batches, arguments.teacher_steps, validation, arguments.checkpoints / "teacher.pt")
    batches = Batches(faces, align, BATCH_SIZE, arguments.seed + 1)  # Crops that are new to the teacher too.
    checkpoint = arguments.checkpoints / "student.pt"
    student = learn(student, batches, arguments.student_steps, validation, checkpoint, teacher)

    export(student, [batches[number][0] for number in range(PROBE_BATCHES)], arguments.output, digest)
    print(f"Wrote {arguments.output}, stamped by the trainer {digest}")


if __name__ == "__main__":
    main()
