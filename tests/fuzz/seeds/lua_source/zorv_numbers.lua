local e = zorv.createEntity() return pcall(zorv.setPosition, e, 0/0, 1/0, -1/0), zorv.lerp(0, 10, 0.5)
