"""The library's network in trainable form, and the deeper one that teaches it.

Both return five logits for each crop: the three age groups, then the two genders.
"""

import torch
from torch import nn

from faces import AGES, GENDERS

# The rectifier slopes of the trunk, as src/classifier/face_networks.cpp has them in Q12.
TRUNK_SLOPES = (2458 / 4096, 819 / 4096)


class Stage(nn.Sequential):
    """Convolution, pooling, rectifier. Normalising after the pooling is four times cheaper than before it, and
    folds into the convolution just the same while its gain is positive."""

    def __init__(self, inputs, outputs, kernel, slope):
        super().__init__()
        self.convolution = nn.Conv2d(inputs, outputs, kernel, bias=False)
        self.pool = nn.MaxPool2d(2)
        self.norm = nn.BatchNorm2d(outputs)
        self.rectifier = nn.LeakyReLU(slope, inplace=True)


class Head(nn.Module):
    def __init__(self, classes):
        super().__init__()
        self.stage = Stage(32, 64, 3, 0.0)
        self.dropout = nn.Dropout(0.2)
        self.hidden = nn.Linear(64 * 10 * 8, 128, bias=False)
        self.norm = nn.BatchNorm1d(128)
        self.output = nn.Linear(128, classes)

    def forward(self, trunk):
        features = self.stage(trunk).flatten(1)
        with torch.autocast("cpu", enabled=False):  # Dense layers are faster in single precision.
            return self.output(self.norm(self.hidden(self.dropout(features.float()))).relu())


class Student(nn.Module):
    def __init__(self):
        super().__init__()
        self.trunk = nn.Sequential(Stage(1, 16, 5, TRUNK_SLOPES[0]), Stage(16, 32, 3, TRUNK_SLOPES[1]))
        self.heads = nn.ModuleList([Head(len(AGES)), Head(len(GENDERS))])

    def forward(self, crops):
        trunk = self.trunk(crops)
        return torch.cat([head(trunk) for head in self.heads], 1)

    @torch.no_grad()
    def constrain(self):
        for stage in self.modules():
            if isinstance(stage, Stage):
                stage.norm.weight.clamp_(min=0.01)


def _convolve(inputs, outputs, kernel=3, stride=1):
    return nn.Sequential(
        nn.Conv2d(inputs, outputs, kernel, stride, (kernel - 1) // 2, bias=False),
        nn.BatchNorm2d(outputs),
        nn.LeakyReLU(0.05, inplace=True),
    )


class _Residual(nn.Sequential):
    def __init__(self, channels):
        super().__init__(_convolve(channels, channels), _convolve(channels, channels))

    def forward(self, features):
        return features + super().forward(features)


class Teacher(nn.Module):
    def __init__(self):
        super().__init__()
        self.features = nn.Sequential(
            _convolve(1, 16, 5, 2),
            _convolve(16, 32, stride=2),
            _convolve(32, 32),
            _convolve(32, 64, stride=2),
            _Residual(64),
            _convolve(64, 128, stride=2),
            _Residual(128),
            _convolve(128, 192, stride=2),
        )
        self.output = nn.Sequential(nn.Dropout(0.2), nn.Linear(192, len(AGES) + len(GENDERS)))

    def forward(self, crops):
        features = self.features(crops).float().mean((2, 3))
        with torch.autocast("cpu", enabled=False):
            return self.output(features)

    def constrain(self):
        pass
