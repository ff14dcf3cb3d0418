//# allFunctionsCalledOnLoad
// (First in kolorix.js.) Chromium then compiles the script's functions while it streams the
// file in, off the page's thread, instead of each on the page's thread at its first call,
// most of them on the way to the first picture.
