// Tells the blemishes of skin, which video smoothing removes, from the features that it keeps.

// What `contrast`, given for white, amounts to about `luma`. The features of a dark face stand out by fewer levels.
float ContrastAbout(float luma, float contrast) {
    return max(contrast * sqrt(luma), 0.1 / 255.0);
}

// How much a neighbour counts in an edge-keeping mean: 1 when it is equal, 0 when it differs by `range` or more.
float Likeness(float difference, float range) {
    float share = difference / range;
    float likeness = max(1.0 - share * share, 0.0);
    return likeness * likeness;
}
