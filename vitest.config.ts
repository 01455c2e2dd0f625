import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: [
      '{core,requirements,registers,documents,risk,suppliers,bia,planning,reports,training,emergency,assistant,masterdata}/**/*.test.ts',
    ],
    environment: 'jsdom',
    globals: true,
  },
});
