CREATE TABLE col (id integer primary key, models text); INSERT INTO col VALUES (1, '{"1": {"id": 1, "name": "Basic", "flds": [{"name": "Front", "ord": 0}, {"name": "Back", "ord": 1}]}}');
CREATE TABLE notes (id integer primary key, mid integer, flds text GENERATED ALWAYS AS (printf('%.*c', 1000000, 'x')) VIRTUAL); INSERT INTO notes (id, mid) VALUES (1, 1);
