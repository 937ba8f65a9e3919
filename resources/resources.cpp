// Anchor for the resources library; its content is the embedded files.
