#!/usr/bin/python3
"""Trains the age and gender classifier on a corpus and writes its weights.

The library's network is too shallow to make the most of a small corpus by itself. So a deeper one learns from the
labels first, and the library's then learns mostly from its answers, on crops that are varied anew each time.
An interrupted run goes on from its checkpoints.
"""

import argparse
import ctypes
import os
import pathlib
import subprocess

from provenance import ROOT, trainer_digest

BUILD = ROOT / "build/training"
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


def configure():
    """Has the build find what the trainer is built from and runs, and returns the digest of those files as they are."""
    subprocess.run(["cmake", "--preset", "training"], cwd=ROOT, check=True)
    return trainer_digest(BUILD / "trainer_inputs/classifier.txt")


def build_crop_module():
    subprocess.run(["cmake", "--build", "--preset", "training", "--target", "classifier_crops"], cwd=ROOT, check=True)
    return BUILD / "training/classifier/libclassifier_crops.so"


def limit_threads(threads):
    """Gives every pool of threads that the libraries start `threads` threads, so that the weights depend on that
    number alone and not on the machine's cores. The linear-algebra library reads its number once, as it loads, so this
    comes before torch and numpy are imported."""
    for variable in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
        os.environ[variable] = str(threads)


def keep_freed_memory():
    """Stops malloc from handing every large tensor back to the system, which makes training three times slower."""
    trim_threshold, mmap_max = -1, -4  # Parameters of mallopt.
    libc = ctypes.CDLL(None)
    libc.mallopt(trim_threshold, 2**31 - 1)
    libc.mallopt(mmap_max, 0)


def main():
    arguments = parse_arguments()
    digest = configure()  # Of the files that build and run it, before anyone edits them.
    limit_threads(arguments.threads)
    # These start the pools, so they come after the limit.
    import torch  # pylint: disable=import-outside-toplevel

    from export import export  # pylint: disable=import-outside-toplevel
    from faces import Aligner, Batches, load_faces  # pylint: disable=import-outside-toplevel
    from learning import Validation, learn  # pylint: disable=import-outside-toplevel
    from networks import Student, Teacher  # pylint: disable=import-outside-toplevel

    torch.set_num_threads(arguments.threads)
    torch.set_num_interop_threads(arguments.threads)
    align = Aligner(build_crop_module())
    keep_freed_memory()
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
