"""A small source tree compiled as the build compiles, for the checks that read objects."""
import os
import shlex
import subprocess
import tempfile

QT_FLAGS = shlex.split(subprocess.run(["pkg-config", "--cflags", "Qt6Core"], capture_output=True,
                                      text=True).stdout or "")


class PlantedTree:
    """Writes `files` ({path below the root: text}) into a temporary root and compiles
    each .cpp/.cxx/.cc source into root/build/<n>.o with -O2 -g1 (as scripts/build.sh)
    and any `flags` given."""

    def __init__(self, files, flags=()):
        self._dir = tempfile.TemporaryDirectory()
        self.root = self._dir.name
        self.build = os.path.join(self.root, "build")
        os.makedirs(self.build)
        for rel, text in files.items():
            path = os.path.join(self.root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        procs = []
        for i, rel in enumerate(sorted(r for r in files if r.endswith((".cpp", ".cxx", ".cc")))):
            out = os.path.join(self.build, "CMakeFiles", "planted.dir", f"{i}.o")
            os.makedirs(os.path.dirname(out), exist_ok=True)
            procs.append((rel, subprocess.Popen(
                ["g++", "-std=c++20", "-O2", "-g1", "-fPIC", "-c", os.path.join(self.root, rel), "-o", out,
                 "-I", os.path.join(self.root, "src"), *QT_FLAGS, *flags],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)))
        for rel, p in procs:
            out, _ = p.communicate()
            if p.returncode != 0:
                raise RuntimeError(f"{rel} does not compile:\n{out}")

    def run(self, script, *extra):
        r = subprocess.run(["python3", script, "--root", self.root, "--build", self.build, *extra],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def close(self):
        self._dir.cleanup()


def run_check(script, files, flags=(), extra=()):
    """The check's exit status and output over the compiled tree of `files` (compiled with
    `flags` added; `extra` arguments given to the check)."""
    tree = PlantedTree(files, flags)
    try:
        return tree.run(script, *extra)
    finally:
        tree.close()
