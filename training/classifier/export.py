"""Turns a trained Student into the library's weights file: little-endian Q12, each layer's weights then its biases,
and after them the stamp of the trainer that wrote it (provenance.py)."""

import dataclasses
from typing import Callable

import numpy as np
import torch
from torch.nn import functional

from faces import CROP_HEIGHT, CROP_WIDTH, normalise
from provenance import stamp

ONE = 4096
LIMIT = 8  # Q12 values wrap round beyond this.
# The largest value of a hidden channel on the probes. Half the range is left for crops that are wilder still.
HIDDEN_PEAK = 4.0
LARGEST_GAIN = 4.0  # A channel that hardly fires on the probes is not blown up.


@dataclasses.dataclass
class Layer:
    """A convolution or dense layer without normalisation, and the pooling and rectifier that follow it."""

    weights: torch.Tensor
    biases: torch.Tensor
    finish: Callable

    def sums(self, inputs):
        if self.weights.dim() == 4:
            return functional.conv2d(inputs, self.weights, self.biases)
        return functional.linear(inputs.flatten(1), self.weights, self.biases)

    def scale_outputs(self, gains):
        self.weights = (self.weights.flatten(1) * gains[:, None]).view(self.weights.shape)
        self.biases = self.biases * gains

    def scale_inputs(self, gains):
        by_channel = self.weights.reshape(len(self.weights), len(gains), -1)
        self.weights = (by_channel * gains[:, None]).reshape(self.weights.shape)


def _fold(linear, norm, finish):
    layer = Layer(linear.weight.contiguous(), -norm.running_mean, finish)
    layer.scale_outputs(norm.weight / (norm.running_var + norm.eps).sqrt())
    layer.biases += norm.bias
    return layer


def _fold_stage(stage):
    return _fold(stage.convolution, stage.norm, lambda sums: stage.rectifier(stage.pool(sums)))


def _fold_head(head):
    # The softmax sees only differences, and logits that sum to zero lie furthest from wrapping.
    weights, biases = head.output.weight, head.output.bias
    output = Layer(weights - weights.mean(0), biases - biases.mean(), lambda logits: logits)
    return [_fold_stage(head.stage), _fold(head.hidden, head.norm, functional.relu), output]


def _harsh_crops():
    """What no face looks like but a camera may deliver: flat black and white, noise, stripes and checks."""
    generator = torch.Generator().manual_seed(0)
    rows, columns = torch.meshgrid(torch.arange(CROP_HEIGHT), torch.arange(CROP_WIDTH), indexing="ij")
    crops = [rows * 0, rows * 0 + 255]
    crops += [torch.randint(256, rows.shape, generator=generator) for _ in range(16)]
    for period in (2, 3, 5, 8, 16, 40):
        for pattern in (rows // period, columns // period, rows // period + columns // period):
            crops += [pattern % 2 * 255, (pattern + 1) % 2 * 255]
    return normalise(torch.stack(crops))


def _fit_range(layer, readers, probes):
    """Scales each channel of `layer` into range and has its `readers` undo that, which rectifiers and pooling allow.
    Returns the layer's outputs for the batches `probes`."""
    peaks = torch.stack([layer.sums(batch).abs().transpose(0, 1).flatten(1).amax(1) for batch in probes]).amax(0)
    gains = (HIDDEN_PEAK / peaks).clamp(max=LARGEST_GAIN)
    gains = gains.minimum(HIDDEN_PEAK / layer.weights.flatten(1).abs().amax(1))
    layer.scale_outputs(gains)
    for reader in readers:
        reader.scale_inputs(1 / gains)
    return [layer.finish(layer.sums(batch)) for batch in probes]


def _require_range(what, values):
    peak = values.abs().max()
    if not peak < LIMIT - 1 / ONE:
        raise ValueError(f"{what} reach {peak:.2f}, beyond Q12")


@torch.no_grad()
def export(student, probes, path, trainer_digest):
    """`probes` are batches of training crops, by which the layers are scaled."""
    first, second = (_fold_stage(stage) for stage in student.trunk)
    heads = [_fold_head(head) for head in student.heads]

    probes = _fit_range(first, [second], [*probes, _harsh_crops()])
    probes = _fit_range(second, [head[0] for head in heads], probes)
    for convolution, hidden, output in heads:
        features = _fit_range(hidden, [output], _fit_range(convolution, [hidden], probes))
        _require_range("the logits", output.sums(torch.cat(features)))

    layers = [first, second, *heads[0], *heads[1]]
    values = torch.cat([tensor.flatten() for layer in layers for tensor in (layer.weights, layer.biases)])
    _require_range("the weights", values)
    body = np.rint(values.numpy() * ONE).astype("<i2").tobytes()
    path.write_bytes(body + stamp(body, trainer_digest))
