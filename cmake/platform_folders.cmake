# The platform's folders: its services, which the game and the backends use alike, and its
# backends, which only the spine and the backend itself include. The layer check and the build
# read these lists; docs/hacking.md draws them, and the layer check holds the two together.
set(VARDEKS_PLATFORM_SERVICES clock files input screen)
set(VARDEKS_PLATFORM_BACKENDS headless sdl terminal web)
