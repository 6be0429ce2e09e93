"""The corpus as grey pictures, and the randomly varied crops that the networks learn from."""

import csv
import ctypes
import dataclasses
import math
import pathlib

import numpy as np
import torch
from PIL import Image

CROP_WIDTH, CROP_HEIGHT = 80, 98
AGES = ("baby", "child", "adult")
GENDERS = ("male", "female")
UNLABELLED = -1

# Eye distances, in pixels. The engine classifies on its small detection image, where eyes are seldom further apart.
LARGEST_EYE_DISTANCE = 88
SMALLEST_EYE_DISTANCE = 20
# How far from the point between the eyes a crop can reach, in eye distances, whatever the roll and the jitter.
REACH = 2.7


@dataclasses.dataclass
class Face:
    pixels: np.ndarray  # Grey, rows by columns.
    eyes: np.ndarray  # Two rows of x, y.
    age: int
    gender: int
    yaw: float
    source: str


def load_faces(corpus, split, largest_yaw):
    with open(corpus / "faces.csv", newline="") as table:
        rows = [row for row in csv.DictReader(table) if row["split"] == split and abs(float(row["yaw"])) < largest_yaw]
    return [_load_face(corpus, row) for row in rows]


def _load_face(corpus, row):
    picture = Image.open(corpus / row["file"]).convert("L")
    eyes = np.array([[float(row[f"eye{n}_x"]), float(row[f"eye{n}_y"])] for n in (1, 2)])
    distance = np.linalg.norm(eyes[1] - eyes[0])
    if distance > 1.2 * LARGEST_EYE_DISTANCE:
        scale = LARGEST_EYE_DISTANCE / distance
        picture = picture.resize((round(picture.width * scale), round(picture.height * scale)), Image.BILINEAR)
        eyes, distance = (eyes + 0.5) * scale - 0.5, LARGEST_EYE_DISTANCE
    left, top = np.maximum(eyes.mean(0) - REACH * distance, 0).astype(int)
    right, bottom = (eyes.mean(0) + REACH * distance).astype(int)
    return Face(
        pixels=np.asarray(picture)[top:bottom, left:right].copy(),
        eyes=eyes - (left, top),
        age=AGES.index(row["age"]) if row["age"] else UNLABELLED,
        gender=GENDERS.index(row["gender"]) if row["gender"] else UNLABELLED,
        yaw=float(row["yaw"]),
        source=pathlib.PurePath(row["file"]).parent.name,
    )


class Aligner:
    """The library's own alignment, reached through crop_module.cpp."""

    def __init__(self, module):
        self._crop = ctypes.CDLL(str(module)).FcCropForTraining
        self._crop.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]

    def __call__(self, pixels, eyes):
        pixels = np.ascontiguousarray(pixels)
        eyes = np.rint(eyes).astype(np.int32)
        crop = np.empty((CROP_HEIGHT, CROP_WIDTH), np.uint8)
        if self._crop(pixels.ctypes.data, pixels.shape[1], pixels.shape[0], eyes.ctypes.data, crop.ctypes.data) != 0:
            raise RuntimeError("the alignment failed")
        return crop


def normalise(crops):
    """Grey levels 0..255, shaped count x rows x columns, as the network's input."""
    return ((crops.float() + 0.5) / 255 - 0.5).unsqueeze(1).contiguous(memory_format=torch.channels_last)


def plain_crops(faces, align):
    return normalise(torch.from_numpy(np.stack([align(face.pixels, face.eyes) for face in faces])))


def _sample_positions(centre, reach, step, size, border):
    """The source indices of one axis of a nearest-neighbour reduction, and the position where they start."""
    start, stop = centre - reach, centre + reach
    if border == "black":
        start, stop = max(start, 0), min(stop, size - 1)
    indices = np.rint(np.arange(start, stop, step)).astype(int)
    if border == "mirror":
        indices = size - 1 - np.abs(size - 1 - np.abs(indices))
    return np.minimum(np.maximum(indices, 0), size - 1), start


def _vary_geometry(face, align, rng):
    """A crop as the engine would make it: from a reduced picture, by eyes that are a little off."""
    axis = face.eyes[1] - face.eyes[0]
    distance = math.hypot(*axis)
    centre = face.eyes.mean(0)
    reduced_distance = SMALLEST_EYE_DISTANCE + (LARGEST_EYE_DISTANCE - SMALLEST_EYE_DISTANCE) * rng.random()
    steps = max(distance / reduced_distance, 1) * np.exp(rng.normal(0, 0.025, 2))

    # Most pictures of the corpus end inside the crop, while a camera's seldom do: the border must tell nothing.
    border = ("black", "black", "mirror", "edge")[rng.integers(4)]
    columns, left = _sample_positions(centre[0], REACH * distance, steps[0], face.pixels.shape[1], border)
    rows, top = _sample_positions(centre[1], REACH * distance, steps[1], face.pixels.shape[0], border)

    eyes = face.eyes + distance * (rng.normal(0, 0.03, (2, 2)) + rng.normal(0, 0.03, 2))
    crop = align(face.pixels.take(rows, 0).take(columns, 1), (eyes - (left, top)) / steps)
    return crop[:, ::-1] if rng.random() < 0.5 else crop


def _vary_light(crops, rng):
    """Gamma, contrast, side light, focus and noise on a batch of crops in 0..1."""

    def normal(deviation):
        return torch.from_numpy(rng.normal(0, deviation, (len(crops), 1, 1)).astype(np.float32))

    outside = crops == 0
    across, down = torch.linspace(-1, 1, CROP_WIDTH), torch.linspace(-1, 1, CROP_HEIGHT)[:, None]
    crops = ((crops + 1e-3).log() * normal(0.25).exp()).exp()
    crops *= (1 + normal(0.12) * across) * ((1 + normal(0.08) * down) * normal(0.15).exp())
    crops += normal(0.04)

    neighbours = crops[:, :-2, 1:-1] + crops[:, 2:, 1:-1] + crops[:, 1:-1, :-2] + crops[:, 1:-1, 2:]
    crops[:, 1:-1, 1:-1] += normal(0.4).clamp(max=0.8) * (neighbours / 4 - crops[:, 1:-1, 1:-1])
    crops += normal(0.012) * torch.from_numpy(rng.standard_normal((CROP_HEIGHT, CROP_WIDTH), np.float32))
    return crops.clamp_(0, 1).masked_fill_(outside, 0)


def _cover_patches(crops, rng):
    """Hides a rectangle of every other crop, so that no single feature decides."""
    for crop in crops[::2]:
        height, width = rng.integers(12, 44, 2)
        top, left = rng.integers(CROP_HEIGHT - height), rng.integers(CROP_WIDTH - width)
        crop[top : top + height, left : left + width] = rng.random()


class Batches(torch.utils.data.Dataset):
    """Batch n is (inputs, ages, genders), and depends only on n and the seed: a resumed run sees the same ones."""

    # Babies are few; the studio set shows each sitter ten times.
    BABY_WEIGHT = 2.5
    STUDIO_WEIGHT = 0.3

    def __init__(self, faces, align, size, seed):
        self._faces, self._align, self._size, self._seed = faces, align, size, seed
        self._ages = torch.tensor([face.age for face in faces])
        self._genders = torch.tensor([face.gender for face in faces])
        weights = np.array([self._weight(face) for face in faces])
        self._chances = weights / weights.sum()

    def _weight(self, face):
        if face.source == "london":
            return self.STUDIO_WEIGHT
        return self.BABY_WEIGHT if face.age == AGES.index("baby") else 1

    def age_shares(self):
        """How often each age group is drawn."""
        shares = torch.tensor([self._chances[self._ages.numpy() == age].sum() for age in range(len(AGES))])
        return (shares / shares.sum()).float()

    def __getitem__(self, number):
        rng = np.random.default_rng((self._seed, number))
        chosen = rng.choice(len(self._faces), self._size, p=self._chances)
        crops = np.stack([_vary_geometry(self._faces[index], self._align, rng) for index in chosen])
        crops = _vary_light(torch.from_numpy(crops).float() / 255, rng)
        _cover_patches(crops.numpy(), rng)
        return normalise(crops * 255), self._ages[chosen], self._genders[chosen]
