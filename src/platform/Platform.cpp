// Placeholder so the library is never empty; the areas live in their own files.
